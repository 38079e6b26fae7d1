#include "native/standard_error_capture.h"

// A GUI program has no standard error of its own to hold back.
StandardErrorCapture::StandardErrorCapture() noexcept {}

StandardErrorCapture::~StandardErrorCapture() = default;

std::string StandardErrorCapture::stop() noexcept
{
    return {};
}

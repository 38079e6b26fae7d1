#include "native/system_random.h"

#include <limits>

std::uint32_t SystemRandom::below(std::uint32_t bound)
{
    // The bits above the largest multiple of BOUND would favour the small numbers: drawn again.
    constexpr std::uint64_t kAll = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t fair = kAll - kAll % bound;
    std::uint64_t drawn;
    do {
        drawn = bits();
    } while (drawn >= fair);
    return static_cast<std::uint32_t>(drawn % bound);
}

/*
 * Fills 64 bits from the system's preferred generator through BCryptGenRandom.
 */
#include "native/system_random.h"

#include <system_error>
#include <windows.h>

// After windows.h, whose definitions it needs.
#include <bcrypt.h>

std::uint64_t SystemRandom::bits()
{
    std::uint64_t value = 0;
    const NTSTATUS status =
        ::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&value), sizeof value, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    // A negative NTSTATUS is a failure, thrown as the error code.
    if (status < 0) {
        throw std::system_error(static_cast<int>(status), std::system_category(), "BCryptGenRandom");
    }
    return value;
}

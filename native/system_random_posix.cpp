/*
 * Fills 64 bits from getrandom, trying again when a signal interrupts it or fewer bytes arrive,
 * and throws on any other error.
 */
#include "native/system_random.h"

#include <cerrno>
#include <sys/random.h>
#include <system_error>

std::uint64_t SystemRandom::bits()
{
    std::uint64_t value = 0;
    for (;;) {
        const ssize_t got = ::getrandom(&value, sizeof value, 0);
        if (got == static_cast<ssize_t>(sizeof value)) {
            return value;
        }
        if (got < 0 && errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
    }
}

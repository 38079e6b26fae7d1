#pragma once

#include "keypad/random_source.h"

#include <cstdint>

// Random numbers from the operating system's own generator (getrandom on Linux, BCryptGenRandom on Windows),
// which nothing else in the process can predict or replay. One implementation of the generator per system
// (system_random_posix.cpp, system_random_win32.cpp).
class SystemRandom : public RandomSource
{
public:
    std::uint32_t below(std::uint32_t bound) override;

protected:
    // 64 random bits; a test replaces it. Throws std::system_error when the system gives none.
    virtual std::uint64_t bits();
};

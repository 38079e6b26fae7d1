#pragma once

#include <cstdint>

// Where random numbers come from: the operating system's generator in the program, a fixed sequence in tests.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // A number from 0 to BOUND - 1, every one as likely as every other. BOUND is at least 1.
    virtual std::uint32_t below(std::uint32_t bound) = 0;
};

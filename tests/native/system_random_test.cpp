#include "native/system_random.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(SystemRandom, EveryNumberBelowTheBoundComesAboutAsOften)
{
    SystemRandom random;
    std::vector<int> counts(44);
    for (int i = 0; i < 44000; ++i) {
        const std::uint32_t drawn = random.below(44);
        ASSERT_LT(drawn, 44u);
        ++counts[drawn];
    }
    // A thousand each on average; 700 and 1300 are over nine standard deviations away.
    for (std::size_t n = 0; n < counts.size(); ++n) {
        EXPECT_GT(counts[n], 700) << n;
        EXPECT_LT(counts[n], 1300) << n;
    }
    EXPECT_EQ(random.below(1), 0u);
}

} // namespace

// Seedable random numbers: the same seed gives the same sequence, every value lies in its range
// (an empty or one-wide range gives its lower end), and every value of a small range turns up.
#include "engine/core/Random.h"

#include "tests/support/EngineTest.h"

#include <set>
#include <vector>

namespace {

class RandomTest : public testsupport::EngineTest {};

std::vector<int> Draw(int n, int lo, int hi) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(engine::Random::Range(lo, hi));
    return out;
}

TEST_F(RandomTest, TheSameSeedGivesTheSameSequence) {
    engine::Random::SetSeed(42);
    auto a = Draw(50, 0, 1000);
    engine::Random::SetSeed(42);
    EXPECT_EQ(Draw(50, 0, 1000), a);
    engine::Random::SetSeed(43);
    EXPECT_NE(Draw(50, 0, 1000), a);
}

TEST_F(RandomTest, ValuesStayInTheirRangeAndCoverIt) {
    struct Case {
        int lo, hi;
        std::set<int> all; // every value the range can give
    };
    const Case cases[] = {{0, 1, {0}},       {3, 3, {3}},          {5, 2, {5}},
                          {0, 3, {0, 1, 2}}, {-2, 1, {-2, -1, 0}}, {2147483646, 2147483647, {2147483646}}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int v : Draw(300, c.lo, c.hi))
            seen.insert(v);
        EXPECT_EQ(seen, c.all) << c.lo << ".." << c.hi;
    }
    for (int i = 0; i < 1000; ++i) {
        float v = engine::Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}

TEST_F(RandomTest, EveryTestStartsFromTheDefaultSeed) {
    engine::Random::SetSeed(engine::Random::DEFAULT_SEED);
    auto fresh = Draw(10, 0, 100);
    engine::Random::SetSeed(9);
    Reset();
    EXPECT_EQ(Draw(10, 0, 100), fresh);
}

} // namespace

// The random caller's cost check: a busy machine makes single calls slow, so
// only a run of calls past the bound is a fault, and only once the bucket
// knows what is usual.
#include "CostWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case
{
    const char *what;
    double usual;                // the cost of the first calls
    int usualCalls;              // how many of them
    std::vector<double> then;    // the calls judged after them
    bool fault;                  // whether the last of them is a fault
};

const Case kCases[] = {
    {"three calls in a row past ten times the median and the floor", 1.0, 20, {50, 60, 70}, true},
    {"two slow calls, a usual one, two slow calls", 1.0, 20, {50, 60, 1, 50, 60}, false},
    {"a slow call alone", 1.0, 20, {50}, false},
    {"slow calls before the bucket knows what is usual", 1.0, 10, {50, 60, 70}, false},
    {"past ten times the median but under the floor", 0.1, 20, {15, 15, 15}, false},
    {"past the floor but within ten times the median", 5.0, 20, {45, 45, 45}, false},
    {"a run that goes on stays a fault", 1.0, 20, {50, 60, 70, 80}, true},
};

TEST(CostWatch, OnlyARunOfCallsPastTheBoundIsAFault)
{
    for (const Case &c : kCases) {
        CostWatch watch;
        for (int i = 0; i < c.usualCalls; ++i)
            EXPECT_TRUE(watch.judge("Op", c.usual, "s0 k" + std::to_string(i)).empty()) << c.what;
        std::string verdict;
        for (std::size_t i = 0; i < c.then.size(); ++i) {
            verdict = watch.judge("Op", c.then[i], "s1 k" + std::to_string(i));
            if (i + 1 < c.then.size() && !c.fault) {
                EXPECT_TRUE(verdict.empty()) << c.what << ", call " << i;
            }
        }
        EXPECT_EQ(!verdict.empty(), c.fault) << c.what << ": " << verdict;
    }
}

TEST(CostWatch, BucketsAreJudgedApart)
{
    CostWatch watch;
    for (int i = 0; i < 20; ++i) {
        watch.judge("Small", 1.0, "s0");
        watch.judge("Large", 100.0, "s0");
    }
    // Usual for the large bucket, and no run for the small one.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(watch.judge("Large", 120.0, "s1").empty());
    const std::string verdict = [&] {
        std::string last;
        for (int i = 0; i < 3; ++i)
            last = watch.judge("Small", 100.0, "s2 k" + std::to_string(i));
        return last;
    }();
    EXPECT_NE(verdict.find("Small: 3 calls in a row"), std::string::npos) << verdict;
    EXPECT_NE(verdict.find("s2 k0"), std::string::npos) << verdict;
}

} // namespace

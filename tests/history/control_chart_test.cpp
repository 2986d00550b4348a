// Control limits, capability and run rules against values worked out by hand.

#include <gtest/gtest.h>

#include "history/control_chart.h"

namespace qp::history {
namespace {

struct ChartCase {
    const char* name;
    std::vector<double> x;
    double lower, upper;
    // Expected; NaN: null.
    double mean, std, ucl, lcl, cp, cpk;
};

// x = 10 12 11 13 12: mean 11.6; moving ranges 2 1 2 1, mean 1.5, sigma 1.5 / 1.128 =
// 1.329787; limits 11.6 +- 3.989362; s = sqrt(5.2 / 4) = 1.140175.
// Tolerance 8..14: Cp = 6 / (6 sigma) = 0.752000; Cpk = min(2.4, 3.6) / (3 sigma) = 0.601600;
// upper only: Cpk 2.4 / 3.989362 = 0.601600, no Cp; lower only: 3.6 / 3.989362 = 0.902400.
const double N = kNoValue;
const ChartCase kCases[] = {
    {"two-sided", {10, 12, 11, 13, 12}, 8, 14, 11.6, 1.140175, 15.589362, 7.610638, 0.752, 0.6016},
    {"upper only", {10, 12, 11, 13, 12}, N, 14, 11.6, 1.140175, 15.589362, 7.610638, N, 0.6016},
    {"lower only", {10, 12, 11, 13, 12}, 8, N, 11.6, 1.140175, 15.589362, 7.610638, N, 0.9024},
    {"no tolerance", {10, 12, 11, 13, 12}, N, N, 11.6, 1.140175, 15.589362, 7.610638, N, N},
    // Mean 15 above the tolerance: moving ranges 1.5 1.5 1.5 0.5, sigma 1.25 / 1.128 = 1.108156,
    // limits 15 +- 3.324468, Cp 1 / sigma = 0.902400, Cpk (14 - 15) / 3.324468 = -0.300800;
    // s = sqrt(3.5 / 4).
    {"mean above",
     {14, 15.5, 14, 15.5, 16},
     8,
     14,
     15.0,
     0.935414,
     18.324468,
     11.675532,
     0.9024,
     -0.3008},
    // No variation: limits on the mean, capability not defined.
    {"constant", {5, 5, 5}, 4, 6, 5, 0, 5, 5, N, N},
    // One value: only the mean.
    {"single", {7}, 4, 9, 7, N, N, N, N, N},
    // Values not measured are left out: the same as "two-sided".
    {"gaps", {10, N, 12, 11, 13, N, 12}, 8, 14, 11.6, 1.140175, 15.589362, 7.610638, 0.752, 0.6016},
};

void expectNear(double expected, double actual, const char* what, const char* name) {
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << name << " " << what << " = " << actual;
    else
        EXPECT_NEAR(actual, expected, 1e-5) << name << " " << what;
}

TEST(ControlChart, LimitsAndCapabilityAsWorkedOutByHand) {
    for (const ChartCase& c : kCases) {
        const ControlChart ch = individualsChart(c.x, c.lower, c.upper);
        expectNear(c.mean, ch.mean, "mean", c.name);
        expectNear(c.std, ch.std, "std", c.name);
        expectNear(c.ucl, ch.ucl, "ucl", c.name);
        expectNear(c.lcl, ch.lcl, "lcl", c.name);
        expectNear(c.cp, ch.cp, "cp", c.name);
        expectNear(c.cpk, ch.cpk, "cpk", c.name);
    }
    EXPECT_EQ(individualsChart({}).n, 0);
    EXPECT_TRUE(std::isnan(individualsChart({}).mean));
}

struct RuleCase {
    const char* name;
    std::vector<double> x;  // about centre 0, sigma 1
    std::vector<std::pair<int, RunRule>> hits;
};

const RuleCase kRules[] = {
    {"beyond three sigma", {0.2, -3.5, 0.1}, {{1, RunRule::Beyond3Sigma}}},
    {"two of three beyond two sigma", {0.5, 2.5, 0.5, 2.5}, {{3, RunRule::TwoOfThree}}},
    {"two of three on one side only", {-2.5, 2.5, -2.5}, {{2, RunRule::TwoOfThree}}},
    {"two beyond two sigma on opposite sides", {2.5, -2.5, 0.5}, {}},
    {"four of five beyond one sigma", {1.5, 1.5, 0.5, 1.5, 1.5}, {{4, RunRule::FourOfFive}}},
    {"eight in a row",
     {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, -0.1},
     {{7, RunRule::EightInARow}, {8, RunRule::EightInARow}}},
    {"seven in a row, then the centre", {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0, 0.1}, {}},
};

TEST(ControlChart, RunRulesMarkThePointThatCompletesThePattern) {
    for (const RuleCase& c : kRules) {
        const QList<RunRuleHit> hits = runRuleHits(c.x, 0, 1);
        ASSERT_EQ(size_t(hits.size()), c.hits.size()) << c.name;
        for (size_t i = 0; i < c.hits.size(); ++i) {
            EXPECT_EQ(hits[qsizetype(i)].index, c.hits[i].first) << c.name;
            EXPECT_EQ(hits[qsizetype(i)].rule, c.hits[i].second) << c.name;
        }
    }
    EXPECT_TRUE(runRuleHits({5, 5, 5}, 5, 0).isEmpty());
}

TEST(ControlChart, ASpikeAfterARunBelowTheMean) {
    // Mean 11, moving ranges sum 11.6 over 9: sigma 1.142632, UCL 14.427896. The first nine
    // lie below the mean (eight and nine in a row), the last beyond the upper limit.
    const ControlChart c = individualsChart({10, 10.2, 9.8, 10.1, 9.9, 10, 10.1, 9.9, 10, 20});
    EXPECT_NEAR(c.ucl, 14.427896, 1e-5);
    ASSERT_EQ(c.violations.size(), 3);
    EXPECT_EQ(c.violations[0].index, 7);
    EXPECT_EQ(c.violations[0].rule, RunRule::EightInARow);
    EXPECT_EQ(c.violations[1].index, 8);
    EXPECT_EQ(c.violations[2].index, 9);
    EXPECT_EQ(c.violations[2].rule, RunRule::Beyond3Sigma);
}

TEST(ControlChart, HistogramCountsEveryValueOnce) {
    const Histogram h = histogramOf({1, 2, 2, 3, 4, 4, 4, 5}, 4);
    ASSERT_EQ(h.counts.size(), 4u);
    EXPECT_DOUBLE_EQ(h.from, 1);
    EXPECT_DOUBLE_EQ(h.width, 1);
    EXPECT_EQ(h.counts, (std::vector<int>{1, 2, 1, 4}));  // the maximum joins the last bin
    EXPECT_EQ(histogramOf({3, 3}, 5).counts, std::vector<int>{2});
}

}  // namespace
}  // namespace qp::history

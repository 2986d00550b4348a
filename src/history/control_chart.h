#pragma once
// Statistics of one quantity over time: the individuals control chart (centre line and limits
// at three sigma, sigma estimated from the average moving range of neighbouring values), the
// Western Electric run rules, and the capability indices against the tolerance.

#include <QList>
#include <vector>

#include "history/history_record.h"

namespace qp::history {

// d2 of a moving range of two: sigma = mean moving range / d2.
constexpr double kD2 = 1.128;

enum class RunRule {
    Beyond3Sigma = 1,  // one point beyond a control limit
    TwoOfThree = 2,    // two of three in a row beyond two sigma on the same side
    FourOfFive = 3,    // four of five in a row beyond one sigma on the same side
    EightInARow = 4,   // eight in a row on the same side of the centre line
};

struct RunRuleHit {
    int index = 0;  // the point that completes the pattern
    RunRule rule = RunRule::Beyond3Sigma;
};

struct ControlChart {
    int n = 0;
    double mean = kNoValue, std = kNoValue;  // std: sample standard deviation (n - 1)
    double min = kNoValue, max = kNoValue;
    double mrBar = kNoValue;  // average moving range
    double sigma = kNoValue;  // within-process sigma, mrBar / d2
    double ucl = kNoValue, lcl = kNoValue;
    // Against the tolerance [lower, upper] (NaN for a missing limit): Cp needs both limits,
    // Cpk one at least (one-sided then); NaN when not defined (no limit, sigma 0, n < 2).
    double cp = kNoValue, cpk = kNoValue;
    QList<RunRuleHit> violations;  // at most one per point, the lowest rule number
};

// The points of x that break a run rule about this centre line and sigma (none for sigma 0).
QList<RunRuleHit> runRuleHits(const std::vector<double>& x, double centre, double sigma);

// Values that are not finite are left out; the indices of the result count the others.
ControlChart individualsChart(const std::vector<double>& values, double lower = kNoValue,
                              double upper = kNoValue);

// Equal-width bins over [min, max] (one bin when they are equal); counts per bin.
struct Histogram {
    double from = 0, width = 0;
    std::vector<int> counts;
};
Histogram histogramOf(const std::vector<double>& values, int bins);

}  // namespace qp::history

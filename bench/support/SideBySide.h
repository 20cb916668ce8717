#pragma once
// The counters of two works measured side by side in one run: each one's milliseconds per
// run, and the ratio of their times per run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct SideTiming {
    std::string counter;
    double ns = 0;
    // How many times the work ran; one per iteration when unset.
    std::optional<double> runs;

    SideTiming(std::string counter, double ns, std::optional<double> runs = std::nullopt)
        : counter(std::move(counter))
        , ns(ns)
        , runs(runs)
    {
    }
};

// Fails the benchmark when the ratio exceeds its goal, so that every run checks the goal; the
// message carries the figures, which a failed benchmark does not print as counters.
inline void failAboveGoal(benchmark::State& state, const std::string& ratio, double value,
    double aMs, double bMs, double goal)
{
    if (value <= goal)
        return;
    char text[200];
    std::snprintf(text, sizeof text, "%s %.3f (%.2f ms against %.2f ms) exceeds its goal of %g",
        ratio.c_str(), value, aMs, bMs, goal);
    state.SkipWithError(text);
}

inline void reportSideBySide(benchmark::State& state, const SideTiming& a, const SideTiming& b,
    const std::string& ratio, double goal)
{
    const double iterations = double(state.iterations());
    const double aRuns = a.runs.value_or(iterations);
    const double bRuns = b.runs.value_or(iterations);
    state.counters[a.counter] = a.ns / aRuns / 1e6;
    state.counters[b.counter] = b.ns / bRuns / 1e6;
    // Written so that equal runs give exactly a.ns / b.ns.
    state.counters[ratio] = a.ns / b.ns * (bRuns / aRuns);
    failAboveGoal(state, ratio, state.counters[ratio], state.counters[a.counter],
        state.counters[b.counter], goal);
}

// The median of a few samples (the mean of the middle two for an even count).
inline double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

// Reports the medians of two works sampled in alternation, in milliseconds, and their ratio,
// which fails above `goal`.
inline void reportMedians(benchmark::State& state, const std::string& aCounter,
    const std::vector<double>& aNs, const std::string& bCounter, const std::vector<double>& bNs,
    const std::string& ratio, double goal)
{
    const double a = median(aNs);
    const double b = median(bNs);
    state.counters[aCounter] = a / 1e6;
    state.counters[bCounter] = b / 1e6;
    state.counters["samples"] = double(std::min(aNs.size(), bNs.size()));
    state.counters[ratio] = a / b;
    failAboveGoal(state, ratio, a / b, a / 1e6, b / 1e6, goal);
}

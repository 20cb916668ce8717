#pragma once
// The counters of two works measured side by side in one run: each one's milliseconds per
// run, and the ratio of their times per run.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <utility>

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

inline void reportSideBySide(
    benchmark::State& state, const SideTiming& a, const SideTiming& b, const std::string& ratio)
{
    const double iterations = double(state.iterations());
    const double aRuns = a.runs.value_or(iterations);
    const double bRuns = b.runs.value_or(iterations);
    state.counters[a.counter] = a.ns / aRuns / 1e6;
    state.counters[b.counter] = b.ns / bRuns / 1e6;
    // Written so that equal runs give exactly a.ns / b.ns.
    state.counters[ratio] = a.ns / b.ns * (bRuns / aRuns);
}

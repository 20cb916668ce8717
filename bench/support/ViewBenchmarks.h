#pragma once
// The main of a benchmark that draws real widgets: an application object on the offscreen
// platform (unless another one is asked for), `prepare` once it exists, then every registered
// benchmark.

#include <functional>

int runViewBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {});

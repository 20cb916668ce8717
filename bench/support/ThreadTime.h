#pragma once
// CPU time of the calling thread, where the model, the store and the views all run: a ratio
// of two such times holds on a busy machine too.

#include <ctime>

inline double threadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

template <typename Work> double timed(Work work)
{
    const double start = threadNanoseconds();
    work();
    return threadNanoseconds() - start;
}

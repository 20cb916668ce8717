#pragma once
// CPU time of this thread, where all of the model, the store and the views run: ratios of
// two such times hold on a busy machine too. The files are read from the page cache, so
// nothing waits on a disk.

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

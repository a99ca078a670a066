#pragma once

// Registers the start-up benchmarks of bench_lists_follow (ListsFollowStartUpBench.cpp): they
// run first, before any session of the writes' benchmarks is open.
void registerStartUpBenchmarks();

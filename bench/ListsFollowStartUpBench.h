#pragma once

// Registers the start-up benchmarks of bench_lists_follow (ListsFollowStartUpBench.cpp): they
// run first, before any session of the writes' benchmarks is open.
void registerStartUpBenchmarks();
// In the process that BM_QuitDuringStartUp launches (its first argument names it): starts the
// whole window over the scale's files, closes it after the delay given and ends as the host
// does; gives the exit code. -1 in any other process.
int runQuitChildIfAsked(int argc, char **argv);

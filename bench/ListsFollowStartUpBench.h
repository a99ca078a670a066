#pragma once

// Registers the start-up benchmarks of bench_lists_follow (ListsFollowStartUpBench.cpp): they
// run first, before any session of the writes' benchmarks is open.
void registerStartUpBenchmarks();
// In a process that BM_QuitDuringStartUp or BM_StartUpPeakMemory launches (its first argument
// names which): starts the whole window over the scale's files, then closes it after the delay
// given and ends as the host does, or prints the start's peak memory; gives the exit code. -1 in
// any other process.
int runStartUpChildIfAsked(int argc, char **argv);

#pragma once

// Registers the benchmarks of the accounting program's saves and of the application's own marks
// beside the whole window (ListsFollowSavesBench.cpp).
void registerSavesBenchmarks();

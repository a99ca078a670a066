#pragma once

// A progress counter: `done` out of `total`.
struct ProgressStruc
{
    double total = 0;
    double done = 0;

    void inc() { done += 1; }
};

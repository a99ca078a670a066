/*
 * Keeps one process-wide set of service pointers.
 */
#include "app/shell/AppServices.h"

namespace {
AppServices installed;
} // namespace

const AppServices &AppServices::current()
{
    // A kept reference sees later installs too.
    return installed;
}

void AppServices::install(const AppServices &services)
{
    installed = services;
}

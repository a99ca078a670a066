// The Windows check program: every platform check and every Windows-only check, each reported
// on one line, then a closing count. Exit code 0 when all passed.

#include "tests/host/PlatformChecks.h"
#include "tests/host/WindowsChecks.h"

#include <cstdio>

namespace {

struct CountingReport : CheckReport
{
    int failures = 0;
    void fail(const std::string &what) override
    {
        ++failures;
        std::printf("    %s\n", what.c_str());
    }
};

} // namespace

int main()
{
    int passed = 0;
    int failed = 0;
    for (const auto checks : {platformChecks(), windowsChecks()}) {
        for (const PlatformCheck &check : checks) {
            CountingReport report;
            check.run(report);
            std::printf("%s %s\n", report.failures == 0 ? "PASS" : "FAIL", check.name);
            ++(report.failures == 0 ? passed : failed);
        }
    }
    std::printf("platform_check: %d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}

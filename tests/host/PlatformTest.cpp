#include "host/platform/Platform.h"
#include "tests/host/PlatformChecks.h"

#include <gtest/gtest.h>

namespace {

struct GTestReport : CheckReport
{
    void fail(const std::string &what) override { ADD_FAILURE() << what; }
};

class PlatformChecks : public ::testing::TestWithParam<PlatformCheck>
{
};

} // namespace

void PrintTo(const PlatformCheck &check, std::ostream *out)
{
    *out << check.name;
}

// The same cases run under wine against the Win32 implementation (scripts/windows-check).
TEST_P(PlatformChecks, holdForEveryCase)
{
    GTestReport report;
    GetParam().run(report);
}

INSTANTIATE_TEST_SUITE_P(Portable, PlatformChecks,
                         ::testing::ValuesIn(platformChecks().begin(), platformChecks().end()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PortablePlatform, collectsTheArgumentsAfterTheProgramNameUnchanged)
{
    std::string program = "quarvo_desk";
    std::string quoted = "b c";
    std::string accented = "\xC3\xA9t\xC3\xA9";
    std::string empty;
    std::string notUtf8 = "\xFF";
    char *argv[] = {program.data(), quoted.data(),  accented.data(),
                    empty.data(),   notUtf8.data(), nullptr};
    EXPECT_EQ(platform::CollectCommandLineArguments(5, argv),
              (std::vector<std::string>{"b c", "\xC3\xA9t\xC3\xA9", "", "\xFF"}));
    EXPECT_TRUE(platform::CollectCommandLineArguments(1, argv).empty());
    EXPECT_TRUE(platform::CollectCommandLineArguments(0, nullptr).empty());
}

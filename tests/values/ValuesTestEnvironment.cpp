#include "tests/values/ValuesTestEnvironment.h"

#include <gtest/gtest.h>

#include <ctime>

void useParisTimeZone()
{
    qputenv("TZ", QByteArrayLiteral("CET-1CEST,M3.5.0,M10.5.0/3"));
    tzset();
}

namespace {

class FrenchParisEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        useParisTimeZone();
        QLocale::setDefault(frenchLocale());
    }
};

[[maybe_unused]] const auto *const environment =
    ::testing::AddGlobalTestEnvironment(new FrenchParisEnvironment);

} // namespace

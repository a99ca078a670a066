#include "common/core/product/Product.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(Product, readsTheVersionNumberOfAVersionText)
{
    struct Case
    {
        const char *text;
        double number;
    };
    const Case cases[] = {
        {"1.2.2.31", 1.22}, {"1.10.3", 1.1}, {"7", 0},       {"", 0},    {"1.2", 1.2},
        {"1.2.3", 1.23},    {"1.2.33", 1.2}, {"2.0.0", 2.0}, {"a.b", 0}, {"1.2.x", 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(product::packageVersionOf(QString::fromLatin1(c.text)), c.number)
            << c.text;
}

TEST(Product, showsTheVersionInTheRequestedForm)
{
    using product::VersionStringOptions;
    struct Case
    {
        const char *text;
        VersionStringOptions options;
        const char *shown;
    };
    const Case cases[] = {
        {"1.2.2.31", {}, "version 1.22"},
        {"1.2.2.31", {.longText = false}, "v1.22"},
        {"1.2.2.31", {.longForm = true, .showText = false}, "1.2.2.31"},
        {"1.2.2.31", {.longForm = true}, "version 1.2.2.31"},
        {"1.2.2.31", {.showText = false}, "1.22"},
        {"1.10.3", {.longText = false}, "v1.10"},
        {"7", {.longText = false}, "v"},
        {"7", {.longForm = true, .showText = false}, ""},
        {"7", {}, "version "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(product::versionStringOf(QString::fromLatin1(c.text), c.options),
                  QString::fromLatin1(c.shown))
            << c.text;
}

TEST(Product, readsTheRunningVersionFromTheApplication)
{
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.2.31"));
    EXPECT_DOUBLE_EQ(product::getPackageVersion(), 1.22);
    EXPECT_EQ(product::versionString({.longText = false}), QStringLiteral("v1.22"));
    QCoreApplication::setApplicationVersion(before);
}

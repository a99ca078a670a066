#pragma once

#include <QString>

// The running product's version in the forms the application shows and compares. The version
// text is the application version that the host sets at start (QCoreApplication), taken from
// the executable's product version.
namespace product {

struct VersionStringOptions
{
    // The whole version text instead of the version number.
    bool longForm = false;
    // With showText: "version " before the value when true, "v" when false.
    bool longText = true;
    bool showText = true;
};

// The version number of a version text: its first two parts joined by a point, the third
// part appended when there are three or more parts and the second and third have one
// character each, read as a real number ("1.2.2.31" gives 1.22, "1.10.3" 1.1). Fewer than two
// parts, or a text that is not a number, give 0.
double packageVersionOf(const QString &versionText);

// The version as shown: "" when the number is not greater than 0; else the version text
// (longForm) or the number with two decimals; then "version " or "v" before it (showText).
QString versionStringOf(const QString &versionText, VersionStringOptions options = {});

// The running version's number and shown form.
double getPackageVersion();
QString versionString(VersionStringOptions options = {});

} // namespace product

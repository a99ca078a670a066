#pragma once

#include "common/administration/SapJobTypeList.h"

class KeyValueList;

// The natures of employment of a payment request, loaded from the packaged asset
// ":/assets/json/nature_emploi.json".
class SapJobType : public SapJobTypeList
{
public:
    static QString assetPath();

    // Replaces the rows with those of the asset, in file order. Answers false when the asset
    // is missing or unreadable or is not a JSON array of objects; the reason goes in `error`
    // when given, and the rows read before the failure are kept.
    [[nodiscard]] bool load(QString *error = nullptr);

    // The couples (code, fullDesc) in list order, each code once with its first description.
    KeyValueList toKeyValueList() const;
};

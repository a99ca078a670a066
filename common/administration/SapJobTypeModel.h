#pragma once

#include <QString>

// One nature of employment (job type) of a payment request.
struct SapJobTypeModel
{
    QString category;
    QString code; // URSSAF code ("10")
    QString title;
    QString shorttitle;

    // "<code> - <shorttitle>".
    QString fullDesc() const { return code + QStringLiteral(" - ") + shorttitle; }
    bool isNotEmpty() const
    {
        return !category.isEmpty() && !code.isEmpty() && !title.isEmpty() && !shorttitle.isEmpty();
    }
    // SapJobTypeHelper::toJsonString of this row.
    QString toString() const;
};

// Only QString members: a list may move rows with memmove when it grows.
Q_DECLARE_TYPEINFO(SapJobTypeModel, Q_RELOCATABLE_TYPE);

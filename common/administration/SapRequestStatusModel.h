#pragma once

#include <QString>

// The label of one URSSAF payment-request status code.
struct SapRequestStatusModel
{
    QString code;  // URSSAF status code as text ("10")
    QString title; // label shown and stored with a payment request
    QString description;

    bool isNotEmpty() const
    {
        return !code.isEmpty() && !title.isEmpty() && !description.isEmpty();
    }
    // SapRequestStatusHelper::toJsonString of this row.
    QString toString() const;
};

// Only QString members: a list may move rows with memmove when it grows.
Q_DECLARE_TYPEINFO(SapRequestStatusModel, Q_RELOCATABLE_TYPE);

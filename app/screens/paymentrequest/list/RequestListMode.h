#pragma once

#include <QString>

// The columns of a payment request list: `standard` (the dialog: code, customer, invoice,
// amounts, send date, status) or `widget` (the dashboard's compact panels: invoice, amount,
// customer or status, and an icon).
enum class RequestListMode { standard, widget };

// "RequestListMode." followed by the value's name.
QString enumText(RequestListMode value);

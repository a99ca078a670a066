#pragma once

#include <QString>

// What the benchmarks' own database holds: customers, payment requests (each of customer
// 1 + i % customers, invoice i, sent and paid) and request lines (three per request).
struct BenchOwnRows
{
    int customers = 5000;
    int requests = 10000;
    int lines = 30000;
    // The four hexadecimal digits that set these customers' GUIDs apart from another set's.
    QString customerKeyTag = QStringLiteral("cccc");
};

// The script that writes those rows into an own database with its business tables, in one
// transaction.
QString benchOwnRowsScript(const BenchOwnRows &rows);

#pragma once

#include <QString>

#include <ostream>

// Google Test shows QString values as quoted text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

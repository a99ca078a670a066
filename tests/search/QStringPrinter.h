#pragma once

#include <QString>

#include <ostream>

// Readable failure messages for texts.
void PrintTo(const QString &text, std::ostream *out);

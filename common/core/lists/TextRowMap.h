#pragma once

#include <QList>
#include <QString>

#include <utility>

// The fields of a text-only row as (key, text) pairs, in the row's fixed key order.
using TextRowMap = QList<std::pair<QString, QString>>;

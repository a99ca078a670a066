#pragma once

#include "common/core/records/sqlColumn.h"

#include <QDateTime>

#include <optional>
#include <variant>

// Gives every date-time column of `model` that is unset the value `when`, except the columns
// for which none is a value (noneWhenMissing).
template <class Model> void setUnsetDates(Model &model, const QDateTime &when)
{
    for (const sqlColumn<Model> &column : Model::columns()) {
        if (column.options.noneWhenMissing)
            continue;
        using DateField = std::optional<QDateTime> Model::*;
        if (const DateField *field = std::get_if<DateField>(&column.member)) {
            if (!(model.**field))
                model.**field = when;
        }
    }
}

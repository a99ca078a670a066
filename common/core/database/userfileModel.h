#pragma once

#include "common/core/records/sqlColumn.h"
#include "common/core/records/sqlDataSetModel.h"
#include "common/core/sql/RowMap.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// One user file (a separate set of data) of the accounting program, a row of its USERFILE
// table. Img holds the file's image bytes (Base64 text in the column).
struct userfileModel : sqlDataSetModel
{
    qint64 Id = -1;
    QString IdKey;
    std::optional<QDateTime> AddDate;
    std::optional<QDateTime> ModDate;
    bool Deleted = false;
    std::optional<QDateTime> DeletedDate;
    QString Title;
    QString Password;
    QString Comment;
    bool AutoOpen = false;
    QByteArray Img;

    // Blank: Id -1, no IdKey and neither AddDate nor ModDate.
    bool isEmpty() const;
    bool isNotEmpty() const { return !isEmpty(); }
    // userfileHelper::toJsonString with the Id.
    QString toString() const;

    static const sqlColumns<userfileModel> &columns();
};

// Conversions of a user file.
class userfileHelper
{
public:
    // Id read with the default -1; texts, booleans and dates leniently (a missing date reads
    // as the current local date-time); Img decoded from Base64; state none.
    static userfileModel fromMap(const RowMap &map);
    // "Id" (only with `addId`, as a number), "IdKey", "AddDate", "ModDate", "Deleted",
    // "DeletedDate", "Title", "Comment", "AutoOpen", "Img" (Base64). The password is never
    // written. Dates in the stored text form, a missing one as the text "null".
    static RowMap toMap(const userfileModel &model, bool addId = false);
    // The compact JSON text of toMap; "" for a blank model or when encoding fails.
    static QString toJsonString(const userfileModel &model, bool addId = false);
};

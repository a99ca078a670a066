#pragma once

#include "common/core/backup/BackupRowShape.h"
#include "common/core/records/sqlColumn.h"
#include "common/core/sql/RowJsonText.h"
#include "common/core/sql/SqliteStatement.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>
#include <vector>

struct sqlite3_stmt;
class RowTextCursor;

// A backup row written straight from the row of its table's statement, with no model and no
// row map between them: a backup reads tens of thousands of rows that it only writes out.
//
// It writes the very bytes the family's model path writes (the model read leniently from the
// row map, then its backup row map encoded), and only for values that this path keeps as they
// are: integers stored as integers, texts stored as valid UTF-8 text, numbers, booleans stored
// as integers, dates in the stored form on days without a change of UTC offset, and missing
// dates (none where none is a value, else the time of the read, as the model reads them). For
// any other value append() writes nothing and returns false,
// and the caller takes the row through the model.
class BackupRowText
{
public:
    struct Field
    {
        QByteArray prefix; // `{"name":` or `,"name":`
        sqlColumnKind kind = sqlColumnKind::text;
        bool noneWhenMissing = false;
        int value = -1; // result column of the value
        const linkPrimaryKeyGuidList *keys = nullptr;
        int keyColumn = -1; // result column of the id looked up in `keys`
        bool nullGuidIsNone = false;
    };

    BackupRowText(std::vector<Field> fields, int idColumn, qint64 blankId,
                  bool missingDatesAsNullText);

    // The writer of `Model`'s rows from `statement` in `shape`; none when a field's column is
    // not a result column of the statement, a name is repeated there, or a model with an id
    // may still be blank: every row then goes through the model.
    template <class Model, class Helper>
    static std::optional<BackupRowText> of(const SqliteStatement &statement,
                                           const BackupRowShape &shape);

    // Appends the row's JSON object to `out`; false, with `out` as it was, when one of its
    // values is not one this writer reproduces.
    bool append(QByteArray &out, sqlite3_stmt *row);

private:
    bool appendField(RowTextCursor &out, sqlite3_stmt *row, const Field &field);
    bool appendDate(RowTextCursor &out, sqlite3_stmt *row, const Field &field);
    // Whether local times of `day` keep one UTC offset all day (a time then reads back as
    // written); asked of the time zone once per day.
    bool steadyDay(int year, int month, int day);

    std::vector<Field> _fields;
    int _idColumn;
    qint64 _blankId;
    bool _missingDatesAsNullText;
    // By yyyyMMdd.
    QHash<int, bool> _steadyDays;
};

template <class Model, class Helper>
std::optional<BackupRowText> BackupRowText::of(const SqliteStatement &statement,
                                               const BackupRowShape &shape)
{
    const QStringList &names = statement.columnNames();
    if (QSet<QString>(names.cbegin(), names.cend()).size() != names.size())
        return std::nullopt;
    // A stored row has an id: rows are told from blank ones by it alone.
    Model withId{};
    const qint64 blankId = withId.Id;
    withId.Id = blankId + 1;
    if (Helper::isBlank(withId))
        return std::nullopt;
    const int idColumn = int(names.indexOf(QStringLiteral("Id")));
    if (idColumn < 0)
        return std::nullopt;

    std::vector<Field> fields;
    for (const BackupColumn &column : shape.columns) {
        const sqlColumn<Model> *described = nullptr;
        for (const sqlColumn<Model> &candidate : Model::columns()) {
            if (candidate.name == column.sourceName())
                described = &candidate;
        }
        if (!described || described->kind() == sqlColumnKind::bytes)
            return std::nullopt;
        Field field;
        field.prefix = fields.empty() ? QByteArrayLiteral("{") : QByteArrayLiteral(",");
        RowJsonText::appendString(field.prefix, column.name);
        field.prefix += ':';
        field.kind = described->kind();
        field.noneWhenMissing = described->options.noneWhenMissing;
        field.value = int(names.indexOf(column.sourceName()));
        field.keys = column.keys;
        field.keyColumn = int(names.indexOf(column.keySourceName()));
        field.nullGuidIsNone = column.nullGuidIsNone;
        if (field.value < 0 || (field.keys && field.keyColumn < 0))
            return std::nullopt;
        fields.push_back(std::move(field));
    }
    return BackupRowText(std::move(fields), idColumn, blankId, shape.missingDatesAsNullText);
}

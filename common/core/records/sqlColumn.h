#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <optional>
#include <variant>
#include <vector>

// The kinds of model fields that a descriptor table maps, in the order of sqlColumn::Member.
enum class sqlColumnKind {
    integer,  // qint64: checkInt; written as a number
    text,     // QString: checkString; written as text
    real,     // double: checkDouble; written as a number
    boolean,  // bool: checkBool; written as a boolean (SQLite stores 1 or 0)
    dateTime, // std::optional<QDateTime>: checkDate; written as yyyy-MM-dd HH:mm:ss.zzz or null
    bytes,    // QByteArray: dbImage::dataFromString; written as Base64 text
};

struct sqlColumnOptions
{
    // Filled by the family's SELECT (an expression or a joined column): read like the other
    // columns, written by toMap only when `calcColumns` is asked, so never stored.
    bool computed = false;
    // Date column: a missing or unreadable value reads as none. By default it reads as the
    // current local date-time, as DataUtils::checkDate without a default does.
    bool noneWhenMissing = false;
    // Integer or real column: what a missing or unreadable value reads as. By default the
    // value the field has in a default-constructed model (Id -1, amounts 0, ...).
    std::optional<double> readDefault;
    // A stored column that the row maps leave out: read like the other columns, written only
    // by statements of its own, so that neither a write of a whole (perhaps stale) row nor a
    // backup carries it.
    bool writtenApart = false;
    // Text column that another program may fill with numbers stored as integers (a column of
    // numeric affinity turns "012345678" into 12345678): such a value reads as its digits, the
    // leading zeros put back up to the first of these lengths that holds them. Empty: an
    // integer reads as the empty text, as DataUtils::checkString reads it.
    QList<int> integerDigits;
};

// One column of a model: its name in the table and row maps, the field that holds it and how
// it is read. Declared in a table, in column order:
//
//     {"Id", &CustomerModel::Id},
//     {"DeletedDate", &CustomerModel::DeletedDate, {.noneWhenMissing = true}},
//     {"NameDesc", &CustomerModel::NameDesc, {.computed = true}},
//
// Fields must be declared in the model itself (not in a base) with one of the six types.
template <class Model> struct sqlColumn
{
    using Member = std::variant<qint64 Model::*, QString Model::*, double Model::*, bool Model::*,
                                std::optional<QDateTime> Model::*, QByteArray Model::*>;

    template <class T>
    sqlColumn(const char *columnName, T Model::*field, sqlColumnOptions columnOptions = {})
        : name(QString::fromLatin1(columnName))
        , member(field)
        , options(columnOptions)
    {
        static_assert(std::is_constructible_v<Member, T Model::*>,
                      "a column field is qint64, QString, double, bool, "
                      "std::optional<QDateTime> or QByteArray");
    }

    sqlColumnKind kind() const { return sqlColumnKind(member.index()); }
    bool isId() const { return name == u"Id"; }

    QString name;
    Member member;
    sqlColumnOptions options;
};

// A model's descriptor table: its columns in order, with the column lists of its row maps
// computed once (a row map of the model always has the same names).
template <class Model> class sqlColumns
{
public:
    sqlColumns(std::initializer_list<sqlColumn<Model>> columns)
        : _columns(columns)
    {
        for (int variant = 0; variant < 4; ++variant) {
            for (const sqlColumn<Model> &column : _columns) {
                if (written(column, variant & 1, variant & 2))
                    _mapNames[variant].append(column.name);
            }
        }
    }

    auto begin() const { return _columns.cbegin(); }
    auto end() const { return _columns.cend(); }
    int size() const { return int(_columns.size()); }

    // Whether toMap writes `column`: Id only with `addId`, computed columns only with
    // `calcColumns`, columns written apart never.
    static bool written(const sqlColumn<Model> &column, bool addId, bool calcColumns)
    {
        return (addId || !column.isId()) && (calcColumns || !column.options.computed) &&
               !column.options.writtenApart;
    }
    // The names of a row map made by toMap, in order.
    const QStringList &mapNames(bool addId, bool calcColumns) const
    {
        return _mapNames[(addId ? 1 : 0) + (calcColumns ? 2 : 0)];
    }

private:
    std::vector<sqlColumn<Model>> _columns;
    std::array<QStringList, 4> _mapNames;
};

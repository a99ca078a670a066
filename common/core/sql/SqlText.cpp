/*
 * Builds SQL statements by joining quoted names with "?" placeholders, and turns values into text.
 * The caller must bind values in the order of the columns given, since placeholders carry no
 * names. Id lists come in two halves that belong together: the condition from inIdList() and its
 * single bound value from idList(). valueText() leaves reals to doubleText(), which rearranges
 * Qt's shortest digits into plain or exponent form.
 */
#include "common/core/sql/SqlText.h"

#include <QLocale>

#include <cmath>

namespace SqlText {

QString quoteIdentifier(const QString &name)
{
    // The first character alone decides, so a name that starts with one of these must already be
    // completely quoted.
    if (name.startsWith(u'[') || name.startsWith(u'"') || name.startsWith(u'`'))
        return name;
    // SQLite has no escape for "]" within brackets, whereas a backtick can be doubled: a]`b
    // becomes `a]``b`.
    if (name.contains(u']'))
        return u'`' + QString(name).replace(u'`', QStringLiteral("``")) + u'`';
    return u'[' + name + u']';
}

namespace {

QString conflictClause(Conflict conflict)
{
    return conflict == Conflict::rollback ? QStringLiteral(" OR ROLLBACK") : QString();
}

} // namespace

QString insertStatement(const QString &table, const QStringList &columns, Conflict conflict)
{
    QString sql = QStringLiteral("INSERT") + conflictClause(conflict) + QStringLiteral(" INTO ") +
                  quoteIdentifier(table);
    // SQLite's grammar does not accept an empty column list.
    if (columns.isEmpty())
        return sql + QStringLiteral(" DEFAULT VALUES");
    QStringList quoted;
    quoted.reserve(columns.size());
    for (const QString &column : columns)
        quoted.append(quoteIdentifier(column));
    QStringList placeholders(columns.size(), QStringLiteral("?"));
    return sql + QStringLiteral(" (") + quoted.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES(") + placeholders.join(QStringLiteral(", ")) +
           QStringLiteral(")");
}

// Needs at least one column, as SQL has no empty SET. The condition is inserted unchanged, and its
// placeholders are bound after those of the columns: with two columns, "id = ?" takes the third
// value.
QString updateStatement(const QString &table, const QStringList &columns, const QString &condition,
                        Conflict conflict)
{
    QStringList assignments;
    assignments.reserve(columns.size());
    for (const QString &column : columns)
        assignments.append(quoteIdentifier(column) + QStringLiteral(" = ?"));
    return QStringLiteral("UPDATE") + conflictClause(conflict) + u' ' + quoteIdentifier(table) +
           QStringLiteral(" SET ") + assignments.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE ") + condition;
}

// The column is inserted as given, without quoting, unlike in the statement builders. With the
// empty list "[]", IN matches no row and NOT IN matches every row.
QString inIdList(const QString &column, bool in)
{
    return column + (in ? QStringLiteral(" IN ") : QStringLiteral(" NOT IN ")) +
           QStringLiteral("(SELECT value FROM json_each(?))");
}

QString notInIdList(const QString &column)
{
    return inIdList(column, false);
}

QString idList(const QList<qint64> &ids)
{
    QString text;
    text.reserve(ids.size() * 8 + 2);
    text += u'[';
    for (qsizetype index = 0; index < ids.size(); ++index) {
        if (index > 0)
            text += u',';
        text += QString::number(ids.at(index));
    }
    text += u']';
    return text;
}

QString valueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QStringLiteral("null");
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return doubleText(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        QStringList items;
        items.reserve(bytes.size());
        // char may be signed; through quint8 the byte 0xFF reads 255, not -1.
        for (const char byte : bytes)
            items.append(QString::number(quint8(byte)));
        return u'[' + items.join(QStringLiteral(", ")) + u']';
    }
    default:
        return value.toString();
    }
}

// NaN, infinities and zero are answered first, because the digit handling below needs a finite
// value with a leading non-zero digit.
QString doubleText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    // -0.0 compares equal to 0, so only the sign bit tells them apart.
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits and decimal exponent, from "d.ddde+XX".
    const QString scientific = QString::number(value, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = scientific.indexOf(u'e');
    const bool negative = scientific.startsWith(u'-');
    // -1234.5 is "-1.2345e+03" here, which leaves the digits "12345", the exponent 3 and the sign
    // apart.
    QString digits = scientific.left(e).remove(u'-').remove(u'.');
    const int exponent = scientific.mid(e + 1).toInt();
    const QString sign = negative ? QStringLiteral("-") : QString();

    // 1e20 and 0.000001 are still written out in full; 1e21 and 1e-7 take an exponent.
    // QString::number() gives a minus but no plus, so the plus is added.
    if (exponent >= 21 || exponent < -6) {
        QString mantissa = digits.left(1);
        if (digits.size() > 1)
            mantissa += u'.' + digits.mid(1);
        return sign + mantissa + u'e' + (exponent >= 0 ? QStringLiteral("+") : QString()) +
               QString::number(exponent);
    }
    // 0.00015 has digits "15" and exponent -4, so three zeros go between the point and the digits.
    if (exponent < 0)
        return sign + QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
    const qsizetype integerDigits = exponent + 1;
    // Digits that end before the point are filled with zeros: 1500 has digits "15" and four
    // integer places, giving "1500.0". Otherwise the point falls inside them, as in "1234.5".
    if (digits.size() <= integerDigits)
        return sign + digits + QString(integerDigits - digits.size(), u'0') + QStringLiteral(".0");
    return sign + digits.left(integerDigits) + u'.' + digits.mid(integerDigits);
}

} // namespace SqlText

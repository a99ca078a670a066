/*
 * Writes a dialog's result record as one line of text, using enumText for the result and a
 * fallback for carried values of unknown type.
 */
#include "common/desktop/modal/ModalDialogReturn.h"

#include <QStringList>

namespace {
QString returnBoolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

QString anyValueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    // The test goes by type: the number 42 gives "42", while a QRect has no text form and gives
    // "Instance of 'QRect'".
    if (value.canConvert<QString>())
        return value.toString();
    return QStringLiteral("Instance of '%1'").arg(QString::fromLatin1(value.typeName()));
}

QString ModalDialogCheckOption::toString() const
{
    // One arg call fills all places in a single pass, so a "%2" inside a title stays as it is.
    return QStringLiteral("title=%1; name=%2; value=%3; ").arg(title, name, returnBoolText(value));
}

QString ModalDialogReturn::toString() const
{
    QStringList options;
    for (const ModalDialogCheckOption &option : checkOptions)
        options << option.toString();
    return QStringLiteral("result=") + enumText(result) + QStringLiteral("; visibility=") +
           returnBoolText(visibility) + QStringLiteral("; checkOptions=[") +
           options.join(QStringLiteral(", ")) + QStringLiteral("]; text=") + text +
           QStringLiteral("; id=") + QString::number(id) + QStringLiteral("; datas=") +
           anyValueText(datas) + QStringLiteral("; ");
}

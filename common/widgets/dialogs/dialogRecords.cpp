/*
 * Builds the text forms of check options and dialog answers, and derives the answer's ok() from
 * its result alone.
 */
#include "common/desktop/modal/ModalDialogReturn.h"
#include "common/widgets/dialogs/dialogCheckOption.h"
#include "common/widgets/dialogs/dialogReturn.h"

#include <QStringList>

namespace {
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

QString dialogCheckOption::toString() const
{
    return QStringLiteral("title=") + title + QStringLiteral("; name=") + name +
           QStringLiteral("; value=") + boolText(value) + QStringLiteral("; onCheckAction=") +
           boolText(onCheckAction) + QStringLiteral("; onCheckInfo=") + onCheckInfo +
           QStringLiteral("; onCheckWarning=") + onCheckWarning +
           QStringLiteral("; linkedStateResult=") + anyValueText(linkedStateResult) +
           QStringLiteral("; ");
}

QString toString(const dialogCheckOptionList &options)
{
    QStringList texts;
    // A null entry is written as "null" rather than dereferenced. Each record's text ends in "; ",
    // so an option followed by a null entry reads "[title=…; linkedStateResult=…; , null]", and an
    // empty list gives "[]".
    for (const auto &option : options)
        texts << (option ? option->toString() : QStringLiteral("null"));
    return u'[' + texts.join(QStringLiteral(", ")) + u']';
}

bool dialogReturn::ok() const
{
    return isOkResult(result);
}

QString dialogReturn::toString() const
{
    // The leading :: is needed for the option list: inside this member, the plain name toString
    // would find only the member function, which takes no argument.
    return QStringLiteral("result=") + enumText(result) + QStringLiteral("; visibility=") +
           boolText(visibility) + QStringLiteral("; checkOptions=") + ::toString(checkOptions) +
           QStringLiteral("; text=") + text + QStringLiteral("; value=") + anyValueText(value) +
           QStringLiteral("; ");
}

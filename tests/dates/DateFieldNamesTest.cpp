// What assistive technologies are told of the date fields' digit boxes: each box named by the
// field's caption and its part, so that a screen reader tells the day from the month and the
// year, and the error the field shows as their description.

#include "DatesTestSupport.h"
#include "tests/widgets/KitTestSupport.h"

#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/date/ZuInputDateSpanDesktopPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"

#include <QAccessible>

#include <functional>

namespace {

using Part = ZuInputDateDesktopPicker::Part;

QDateTime namesDay()
{
    return QDateTime(QDate(2024, 3, 10), QTime(0, 0));
}

struct BoxTold
{
    QString name;
    QString description;
};

BoxTold toldOfBox(FieldLineEdit *box)
{
    QAccessibleInterface *described = QAccessible::queryAccessibleInterface(box);
    if (!described)
        return {};
    return {described->text(QAccessible::Name), described->text(QAccessible::Description)};
}

using DateFieldNamesTest = KitWidgetTest;

} // namespace

TEST_F(DateFieldNamesTest, eachBoxIsNamedByTheCaptionAndItsPartAndDescribedByTheError)
{
    struct Case
    {
        const char *what;
        // Makes the control; gives it and the date field whose boxes are read.
        std::function<std::pair<QWidget *, ZuInputDateDesktopPicker *>()> make;
        QString caption;
        QString error;
    };
    const auto span = [](ZuInputDateSpanDesktopPicker::Options options, QString begin, QString end,
                         bool endHalf) {
        return [=]() -> std::pair<QWidget *, ZuInputDateDesktopPicker *> {
            auto *made = new ZuInputDateSpanDesktopPicker(
                namesDay(), InputDecorationTypes::desktopsmall, true, namesDay(), begin, end, {},
                {}, YearPeriods::month, options);
            return {made, endHalf ? made->endField() : made->beginField()};
        };
    };
    const ZuInputDateSpanDesktopPicker::Options period{
        .decorationOnChild = false, .labelText = QString(), .prefixBeginDateVisible = true};
    const ZuInputDateSpanDesktopPicker::Options flagged{
        .errorBeginDate = true, .errorBeginDateText = QStringLiteral("Saisie incorrecte")};
    const Case cases[] = {
        {"a birth date in error",
         []() -> std::pair<QWidget *, ZuInputDateDesktopPicker *> {
             auto *made = new ZuInputDateDesktopPicker(
                 InputDecorationTypes::desktopsmall, true, true, true,
                 QStringLiteral("Date incorrecte"), true, false, namesDay(),
                 QStringLiteral("Date de naissance"), {}, {}, {}, YearPeriods::month);
             return {made, made};
         },
         QStringLiteral("Date de naissance"), QStringLiteral("Date incorrecte")},
        // The halves of a span, each in its own frame: the span's frame, which shows nothing,
        // leaves them their names.
        {"a service period's start in error",
         span(flagged, QStringLiteral("Début prestation"), QStringLiteral("Fin prestation"), false),
         QStringLiteral("Début prestation"), QStringLiteral("Saisie incorrecte")},
        {"a service period's end",
         span(flagged, QStringLiteral("Début prestation"), QStringLiteral("Fin prestation"), true),
         QStringLiteral("Fin prestation"), QString()},
        // Halves without labels, told by the texts before them.
        {"a search period's start", span(period, {}, {}, false), QStringLiteral("du"), QString()},
        {"a search period's end", span(period, {}, {}, true), QStringLiteral("au"), QString()},
    };
    const std::pair<Part, const char *> parts[] = {
        {Part::day, "jour"}, {Part::month, "mois"}, {Part::year, "année"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto [control, field] = c.make();
        place(control, QSize(500, 80));
        settleEvents();
        for (const auto &[part, partName] : parts) {
            const BoxTold told = toldOfBox(field->box(part));
            EXPECT_EQ(told.name, c.caption + QStringLiteral(", ") + QString::fromUtf8(partName));
            EXPECT_EQ(told.description, c.error) << told.name.toStdString();
        }
        delete control;
    }
}

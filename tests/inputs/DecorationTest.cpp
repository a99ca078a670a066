/*
 * Checks the decoration record in two stages: what a named style writes into its fields, and what
 * get() then makes of those fields. A style is applied by construction, or by setDecorationType()
 * after the type field of an existing record is changed, so values left by an earlier style can be
 * told from values the new one writes. The later tests add label and error texts before get() and
 * ask activeBorder() which frame results. Each test builds its own records, so no state passes
 * between them.
 */
#include "common/widgets/input/decoration/vellInputDecoration.h"

#include <gtest/gtest.h>

namespace {

using T = InputDecorationTypes;

// Leaves out the third argument of InputBorder::outline; a row that needs it, as
// transparentlabelblue does with 0, calls that function directly.
InputBorder outline(QRgb color, qreal radius)
{
    return InputBorder::outline(color, radius);
}

// The look of each named style, as the record holds it after construction.
TEST(InputDecoration, namedStylesWriteTheirValues)
{
    struct Case
    {
        T type;
        bool dense;
        bool filled;
        QRgb fill;
        QMargins insets;
        InputBorder focused;
        InputBorder enabled;
        // An empty optional here is an expectation too: the record's own optional must then hold
        // no value.
        std::optional<InputBorder> error;
        std::optional<QRgb> label;
    };
    // QRgb is laid out 0xAARRGGBB, so alpha 0x8A is 138 of 255: black at about 54 percent.
    const InputBorder black54 = InputBorder::underline(0x8A000000);
    const InputBorder purple = InputBorder::underline(0xFFE040FB);
    // QMargins takes left, top, right, bottom: the roundborder3 row below, (10, 25, 10, 0), has 25
    // above the content and 0 beneath it.
    const QMargins defaults(10, 8, 10, 8);
    // The rows of main, none and without are equal on purpose: in the record these styles look the
    // same, and none and without part from main only in what get() returns, as
    // bareStylesGiveTheBareDecoration checks.
    const Case cases[] = {
        {T::main, false, true, 0xFFFFFFFF, defaults, purple, black54, {}, {}},
        {T::none, false, true, 0xFFFFFFFF, defaults, purple, black54, {}, {}},
        {T::without, false, true, 0xFFFFFFFF, defaults, purple, black54, {}, {}},
        {T::roundborder3,
         false,
         true,
         0xFFFFFFFF,
         QMargins(10, 25, 10, 0),
         outline(0xFFE040FB, 10),
         outline(0xFFDCDCDC, 10),
         outline(0xFFF44336, 10),
         {}},
        {T::roundbordersearchdesktoplist,
         true,
         true,
         0xFFDCDCDC,
         QMargins(5, 5, 5, 4),
         outline(0xFFC8C8C8, 10),
         outline(0xFFD2D2D2, 10),
         {},
         {}},
        {T::dialogchecktextunvalid,
         true,
         true,
         0xFFFF5722,
         QMargins(10, 5, 10, 5),
         outline(0xFFF44336, 10),
         outline(0xFFF44336, 10),
         {},
         {}},
        {T::dialogchecktextvalid,
         true,
         true,
         0xFF8BC34A,
         QMargins(10, 5, 10, 5),
         outline(0xFF4CAF50, 10),
         outline(0xFF4CAF50, 10),
         {},
         {}},
        {T::dialogpassword,
         true,
         true,
         0xFF448AFF,
         QMargins(10, 5, 10, 5),
         outline(0xFF448AFF, 10),
         outline(0xFF448AFF, 10),
         {},
         {}},
        {T::desktopsmall, false, true, 0xFFFAFAFA, QMargins(10, 18, 10, 8), outline(0xFF448AFF, 10),
         outline(0xFFB4B4B4, 3), outline(0xFFF44336, 3), 0xFF448AFF},
        {T::settingroundborder2,
         true,
         true,
         0xFFF5F5F5,
         QMargins(10, 14, 10, 14),
         outline(0xFFE040FB, 10),
         outline(0xFFDCDCDC, 10),
         outline(0xFFF44336, 10),
         {}},
        {T::transparentlabelblue, true, false, 0xFFF44336, QMargins(0, 12, 0, 0),
         InputBorder::outline(0, 4, 0), InputBorder::outline(0, 4, 0),
         InputBorder::outline(0, 4, 0), 0xFF448AFF},
        {T::roundbordersearch,
         true,
         true,
         0xFFF5F5F5,
         QMargins(10, 2, 5, 2),
         outline(0xFFDCDCDC, 10),
         outline(0xFFDCDCDC, 10),
         {},
         {}},
        {T::darktranslucent,
         true,
         true,
         0x1E000000,
         QMargins(10, 8, 10, 8),
         outline(0x32000000, 10),
         outline(0x32000000, 10),
         {},
         {}},
    };
    for (const Case &c : cases) {
        // Only the constructor runs here, so the row also proves that construction applies the
        // style without a separate call of setDecorationType().
        const vellInputDecoration d({.inputDecorationType = c.type});
        const QString name = enumText(c.type);
        // All rows fail on the same lines below; the trace puts the style's name into the failure
        // message.
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(d.dense, c.dense);
        EXPECT_EQ(d.filled, c.filled);
        // Compared even for a style that is not filled: transparentlabelblue holds 0xFFF44336
        // while filled is false.
        EXPECT_EQ(d.fillColor, c.fill);
        EXPECT_EQ(d.contentPadding, c.insets);
        EXPECT_EQ(d.focusedBorder, c.focused);
        EXPECT_EQ(d.enabledBorder, c.enabled);
        EXPECT_EQ(d.errorBorder, c.error);
        EXPECT_EQ(d.labelColor, c.label);
        EXPECT_EQ(d.border, black54); // no style of these writes the base border
    }
}

TEST(InputDecoration, everyIndexHasANameAndTheTwinStylesMatch)
{
    for (int i = 0; i < inputDecorationTypesCount; ++i) {
        // The cast relies on the styles being numbered from 0 without gaps up to the count.
        const auto type = static_cast<T>(i);
        // Fails when a name ends with its own index in digits. A name ending in 3 passes at any
        // index but 3, so renumbering the styles can matter to this line.
        EXPECT_FALSE(enumText(type).endsWith(QString::number(i))) << i;
        EXPECT_TRUE(enumText(type).startsWith(QLatin1String("InputDecorationTypes."))) << i;
    }
    EXPECT_EQ(enumText(T::desktopsmall), QStringLiteral("InputDecorationTypes.desktopsmall"));
    // desktop has no row in the table of the first test; being equal to desktopsmall, which has
    // one, ties it to the same numbers.
    const vellInputDecoration a({.inputDecorationType = T::desktop});
    const vellInputDecoration b({.inputDecorationType = T::desktopsmall});
    EXPECT_EQ(a.fillColor, b.fillColor);
    EXPECT_EQ(a.contentPadding, b.contentPadding);
    EXPECT_EQ(a.focusedBorder, b.focusedBorder);
    EXPECT_EQ(a.enabledBorder, b.enabledBorder);
    EXPECT_EQ(a.errorBorder, b.errorBorder);
    EXPECT_EQ(a.labelColor, b.labelColor);
}

TEST(InputDecoration, aStyleWritesOnlyWhatItNames)
{
    vellInputDecoration d({.inputDecorationType = T::dialogpassword});
    d.inputDecorationType = T::main;
    // Applies the type assigned just above to a record that already carries the values of
    // dialogpassword.
    d.setDecorationType();
    EXPECT_TRUE(d.dense); // a dense style followed by main stays dense
    // This is still the fill of dialogpassword. The white that the table expects for main is
    // therefore the construction default, not something main writes.
    EXPECT_EQ(d.fillColor, 0xFF448AFFu);

    // Index 20 copies the enabled border of the moment into the focused border.
    vellInputDecoration copy({.inputDecorationType = T::desktopsmall});
    copy.inputDecorationType = T::focuslikeenabled;
    copy.setDecorationType();
    // Before the copy the focused border was blue with radius 10 and the enabled one grey with
    // radius 3, so the result can only come from the enabled border.
    EXPECT_EQ(copy.focusedBorder, outline(0xFFB4B4B4, 3));
    EXPECT_EQ(copy.labelColor, 0xFF646464u);
    const vellInputDecoration fresh({.inputDecorationType = T::focuslikeenabled});
    EXPECT_EQ(fresh.focusedBorder, fresh.enabledBorder);

    vellInputDecoration noLabel({.inputDecorationType = T::main, .labelText = "Nom"});
    noLabel.inputDecorationType = T::densezeronolabel;
    // This style erases a label the caller gave, so a label meant to stay has to be set after this
    // call. The padding goes from 10, 8, 10, 8 to four zeros.
    noLabel.setDecorationType();
    EXPECT_FALSE(noLabel.labelText.has_value());
    EXPECT_EQ(noLabel.contentPadding, QMargins());
}

TEST(InputDecoration, getGivesTheFieldDecoration)
{
    vellInputDecoration d({.inputDecorationType = T::desktopsmall, .labelText = "Nom"});
    d.errorText = "Donnée obligatoire";
    // The result is a value of its own: after each later change of the record, get() has to be
    // called again to see the effect.
    const FieldDecoration f = d.get();
    EXPECT_EQ(f.labelText, QStringLiteral("Nom"));
    EXPECT_EQ(f.errorText, QStringLiteral("Donnée obligatoire"));
    EXPECT_TRUE(f.floatingLabel);
    EXPECT_EQ(f.focusColor, 0xFFFFFFFFu);
    EXPECT_EQ(f.hoverColor, 0xFFFFFFFFu);
    EXPECT_EQ(f.errorBorder, f.focusedErrorBorder);
    // The error frame wins focused or not; without error the state's own frame is used.
    EXPECT_EQ(f.activeBorder(true), outline(0xFFF44336, 3));
    EXPECT_EQ(f.activeBorder(false), outline(0xFFF44336, 3));
    d.errorText.reset();
    EXPECT_EQ(d.get().activeBorder(true), outline(0xFF448AFF, 10));
    EXPECT_EQ(d.get().activeBorder(false), outline(0xFFB4B4B4, 3));

    // "-" means no label; an empty text is an empty label.
    d.labelText = QStringLiteral("-");
    EXPECT_FALSE(d.get().labelText.has_value());
    d.labelText = QString();
    // Stops the test when there is no value, since the next line dereferences the optional.
    ASSERT_TRUE(d.get().labelText.has_value());
    EXPECT_TRUE(d.get().labelText->isEmpty());

    // A style with no error frame of its own shows its base frame in the error colour.
    vellInputDecoration search({.inputDecorationType = T::roundbordersearchdesktoplist});
    search.errorText = "x";
    const InputBorder errorLook = search.get().activeBorder(false);
    // The enabled frame of this style is an outline of radius 10, yet the error look is an
    // underline: the fallback starts from the base border, which the style leaves as constructed.
    EXPECT_EQ(errorLook.kind, InputBorderKind::underline);
    EXPECT_EQ(errorLook.color, decorationTheme::errorColor);
}

TEST(InputDecoration, bareStylesGiveTheBareDecoration)
{
    for (T type : {T::none, T::without}) {
        vellInputDecoration d(
            {.hintText = "Rechercher", .inputDecorationType = type, .labelText = "Nom"});
        // Label and error are set only to show that get() drops them for these styles, while the
        // hint passes through.
        d.errorText = "Erreur";
        const FieldDecoration f = d.get();
        EXPECT_FALSE(f.labelText.has_value());
        EXPECT_FALSE(f.errorText.has_value());
        EXPECT_EQ(f.hintText, QStringLiteral("Rechercher"));
        // The record itself holds dense as false and a padding of 10, 8, 10, 8 for these styles,
        // so both values checked here are put in by get().
        EXPECT_TRUE(f.dense);
        EXPECT_EQ(f.contentPadding, QMargins());
        // Even with an error text in the record no frame appears, focused or not.
        EXPECT_EQ(f.activeBorder(true).kind, InputBorderKind::none);
        EXPECT_EQ(f.activeBorder(false).kind, InputBorderKind::none);
    }
    // The main style is the construction defaults: an underline that turns purple on focus.
    const FieldDecoration main = vellInputDecoration().get();
    EXPECT_FALSE(main.dense);
    EXPECT_EQ(main.fillColor, 0xFFFFFFFFu);
    EXPECT_EQ(main.contentPadding, QMargins(10, 8, 10, 8));
    EXPECT_EQ(main.activeBorder(false), InputBorder::underline(0x8A000000));
    EXPECT_EQ(main.activeBorder(true), InputBorder::underline(0xFFE040FB));
}

} // namespace

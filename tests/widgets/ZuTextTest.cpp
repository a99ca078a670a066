#include "KitTestSupport.h"

#include "common/widgets/display/ZuText.h"
#include "common/widgets/display/vellText.h"

#include <QFontMetricsF>
#include <QPointer>

#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

namespace {

using kit::FontStyle;
using kit::TextDecoration;

class ZuTextTest : public KitWidgetTest
{
};

TEST(ZuTextPresets, replaceTheOptionsTheySet)
{
    struct Case
    {
        const char *name;
        ZuTextOptions given;
        QRgb color;
        qreal size;
        QMargins padding;
        bool expanded;
        QRgb back;
        int bottomLine;
    };
    const ZuTextOptions loud{.backColor = 0xFF00FF00,
                             .padding = QMargins(0, 0, 0, 0),
                             .textAlign = ZuTextAlign::center,
                             .textColor = 0xFFFF0000,
                             .textFontSize = 20,
                             .textFontStyle = FontStyle::italic,
                             .textFontWeight = 700};
    auto with = [&](ZuTextStyles style, std::optional<QMargins> padding) {
        ZuTextOptions o = loud;
        o.style = style;
        o.padding = padding;
        return o;
    };
    const Case cases[] = {
        {"setting, zero padding",
         with(ZuTextStyles::settinglinenoborder, QMargins()),
         0xFF646464,
         14,
         {10, 0, 0, 0},
         true,
         0xFF00FF00,
         0},
        {"setting, no padding",
         with(ZuTextStyles::settinglinenoborder, std::nullopt),
         0xFF646464,
         14,
         {10, 0, 0, 0},
         true,
         0xFF00FF00,
         0},
        {"setting, own padding",
         with(ZuTextStyles::settinglinenoborder, QMargins(3, 4, 5, 6)),
         0xFF646464,
         14,
         {3, 4, 5, 6},
         true,
         0xFF00FF00,
         0},
        {"drawer",
         with(ZuTextStyles::drawerlinenoborder, std::nullopt),
         0xFFFFFFFF,
         16,
         {10, 10, 0, 10},
         false,
         0x00000000,
         0},
        {"drawer wide",
         with(ZuTextStyles::drawerlinewideborder, std::nullopt),
         0xFFFFFFFF,
         16,
         {10, 10, 0, 10},
         false,
         0x00000000,
         3},
        {"none", with(ZuTextStyles::none, std::nullopt), 0xFFFF0000, 20, {}, false, 0xFF00FF00, 0},
    };
    for (const Case &c : cases) {
        int line = -1;
        const ZuTextOptions o = ZuText::applyPreset(c.given, &line);
        EXPECT_EQ(o.textColor, c.color) << c.name;
        EXPECT_EQ(o.textFontSize, c.size) << c.name;
        EXPECT_EQ(o.padding.value_or(QMargins()), c.padding) << c.name;
        EXPECT_EQ(o.textExpanded, c.expanded) << c.name;
        EXPECT_EQ(o.backColor, c.back) << c.name;
        EXPECT_EQ(line, c.bottomLine) << c.name;
        if (c.given.style != ZuTextStyles::none) {
            EXPECT_EQ(o.textFontWeight, 400) << c.name;
            EXPECT_EQ(o.textFontStyle, FontStyle::normal) << c.name;
        }
    }
    EXPECT_EQ(ZuText::applyPreset(with(ZuTextStyles::settinglinenoborder, {})).textAlign,
              ZuTextAlign::left);
}

TEST_F(ZuTextTest, wideDrawerLineDrawsAThreePixelBottomLine)
{
    auto *wide = place(new ZuText("Menu", {.style = ZuTextStyles::drawerlinewideborder}));
    wide->resize(200, wide->height());
    const QImage image = wide->grab().toImage();
    const int h = image.height();
    for (int y = h - 3; y < h; ++y)
        EXPECT_EQ(pixelAt(image, QPoint(150, y)), 0xFFF0F0F0u) << y; // 0x0F000000 over white
    EXPECT_EQ(pixelAt(image, QPoint(150, h - 4)), 0xFFFFFFFFu);

    auto *plain = place(new ZuText("Menu", {.style = ZuTextStyles::drawerlinenoborder}));
    plain->resize(200, plain->height());
    EXPECT_EQ(pixelAt(plain, QPoint(150, plain->height() - 1)), 0xFFFFFFFFu);
}

TEST_F(ZuTextTest, linkTurnsBlueAndUnderlinedWhileHovered)
{
    int presses = 0;
    auto *text = place(new ZuText("Site web", {.link = true,
                                               .onPressed = [&] { ++presses; },
                                               .textColor = 0xFF000000,
                                               .textFontSize = 20}));
    EXPECT_EQ(text->cursor().shape(), Qt::PointingHandCursor);
    hover(text);
    ASSERT_TRUE(text->isLinkHovered());
    EXPECT_EQ(text->mainTextStyle().color, 0xFF2196F3u);
    EXPECT_EQ(text->mainTextStyle().decoration, TextDecoration::underline);
    const QImage hovered = text->grab().toImage();
    bool blue = false;
    for (int y = 0; y < hovered.height() && !blue; ++y)
        for (int x = 0; x < hovered.width() && !blue; ++x) {
            const QRgb p = hovered.pixel(x, y);
            blue = qBlue(p) > 200 && qRed(p) < 120;
        }
    EXPECT_TRUE(blue);
    leave(text);
    EXPECT_FALSE(text->isLinkHovered());
    EXPECT_EQ(text->mainTextStyle().color, 0xFF000000u);
    EXPECT_EQ(text->mainTextStyle().decoration, TextDecoration::none);

    // The press wrapper takes double taps, so a press waits for the double-click delay.
    QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
    clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    EXPECT_EQ(presses, 1);
}

TEST_F(ZuTextTest, disabledTextIgnoresPressesAndTakesTheDisabledColour)
{
    int presses = 0;
    auto *text = place(new ZuText(
        "Valider",
        {.enable = false, .link = true, .onPressed = [&] { ++presses; }, .textColor = 0xFF112233}));
    hover(text);
    QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
    clock().advance(1000);
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(text->isLinkHovered());
    EXPECT_EQ(text->mainTextStyle().color, 0x1F000000u);
    EXPECT_EQ(text->cursor().shape(), Qt::ArrowCursor);

    // The text-only form keeps its colour when disabled.
    text->setOptions("Valider",
                     {.enable = false, .style = ZuTextStyles::textonly, .textColor = 0xFF112233});
    EXPECT_EQ(text->mainTextStyle().color, 0xFF112233u);
}

TEST_F(ZuTextTest, pressCallsOnceAndDoubleTapIsNotAPress)
{
    int presses = 0;
    auto *text = place(new ZuText("Ouvrir", {.onPressed = [&] { ++presses; }}));
    const int wait = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
    QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
    clock().advance(wait);
    EXPECT_EQ(presses, 1);
    doubleClick(text, text->rect().center());
    clock().advance(wait);
    EXPECT_EQ(presses, 1);
}

TEST_F(ZuTextTest, textOnlyFormPressesOnlyAsALink)
{
    int presses = 0;
    auto *text = place(
        new ZuText("Aide", {.onPressed = [&] { ++presses; }, .style = ZuTextStyles::textonly}));
    QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
    EXPECT_EQ(presses, 0);
    text->setOptions(
        "Aide", {.link = true, .onPressed = [&] { ++presses; }, .style = ZuTextStyles::textonly});
    hover(text);
    EXPECT_EQ(text->mainTextStyle().decoration, TextDecoration::none); // no hover look
    QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
    EXPECT_EQ(presses, 1);
}

TEST_F(ZuTextTest, invisibleTextIsAnEmptyBoxOfNoSize)
{
    int presses = 0;
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *hidden = new ZuText(
        "Caché", {.backColor = 0xFFFF0000, .onPressed = [&] { ++presses; }, .visible = false});
    auto *shown = new ZuText("Visible");
    layout->addWidget(hidden);
    layout->addWidget(shown);
    layout->addStretch();
    place(column, QSize(200, 100));
    EXPECT_EQ(hidden->sizeHint(), QSize(0, 0));
    EXPECT_EQ(hidden->height(), 0);
    EXPECT_EQ(shown->y(), 0);
    QTest::mouseClick(hidden, Qt::LeftButton, {}, QPoint(0, 0));
    EXPECT_EQ(presses, 0);
}

TEST_F(ZuTextTest, naturalSizeHoldsTheWholeText)
{
    for (const QString &text :
         {QStringLiteral("Clients"), QStringLiteral("Site web de l'URSSAF")}) {
        for (qreal size : {8.0, 14.0}) {
            const ZuText caption(text, {.textFontSize = size});
            const qreal advance =
                QFontMetricsF(kit::TextStyle{.fontSize = size}.toFont()).horizontalAdvance(text);
            EXPECT_GE(caption.sizeHint().width(), advance) << text.toStdString() << size;
            EXPECT_LE(caption.sizeHint().width(), advance + 1) << text.toStdString() << size;
        }
    }
}

TEST_F(ZuTextTest, wrappingTextGivenItsNaturalWidthKeepsItsLines)
{
    // A layout takes a wrapping caption's natural height as its least height (a dialog's
    // title): at its natural width the text must not wrap.
    const QString texts[] = {QStringLiteral("Erreur de mise à jour"),
                             QStringLiteral("Sauvegarde impossible\u00A0!!"),
                             QStringLiteral("Une erreur est survenue.\n\nERREUR: no such table"),
                             QStringLiteral("Site web de l'URSSAF")};
    for (const QString &text : texts) {
        for (qreal size : {12.0, 14.0, 18.0}) {
            const ZuText fitted(text, {.multiLines = true, .textFontSize = size});
            const ZuText expanded(text,
                                  {.multiLines = true, .textExpanded = true, .textFontSize = size});
            // As many lines as in a box as wide as the screen.
            const int unwrapped = expanded.heightForWidth(4000);
            EXPECT_EQ(expanded.sizeHint().height(), unwrapped) << text.toStdString() << " " << size;
            EXPECT_EQ(fitted.sizeHint().height(), unwrapped) << text.toStdString() << " " << size;
            EXPECT_EQ(fitted.heightForWidth(4000), unwrapped) << text.toStdString() << " " << size;
        }
    }
}

TEST_F(ZuTextTest, quarterTurnStandsTheTextUpright)
{
    // The ink of a long one-line caption is wide; turned a quarter, it is tall.
    auto inkBox = [](QWidget *w) {
        const QImage image = w->grab().toImage();
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qRed(image.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    auto *flat = place(new ZuText("Axe vertical", {.textFontSize = 14}), QSize(120, 120));
    auto *turned = place(new ZuText("Axe vertical", {.rotateAngle = M_PI / 2, .textFontSize = 14}),
                         QSize(120, 120));
    const QRect a = inkBox(flat);
    const QRect b = inkBox(turned);
    EXPECT_GT(a.width(), 3 * a.height());
    EXPECT_GT(b.height(), 3 * b.width());
    // Turned clockwise around the centre of the control: the line near the top goes right.
    EXPECT_NEAR(b.center().x(), 60 + (60 - a.center().y()), 3);
}

TEST_F(ZuTextTest, lineLimitsAndWrapping)
{
    const QString longText = QStringLiteral("Une légende bien plus longue que la largeur offerte");
    auto *single = place(new ZuText(longText, {.maxLines = 5}));
    auto *multi = place(new ZuText(longText, {.multiLines = true}));
    const int oneLine =
        single->heightForWidth(80) > 0 ? single->sizeHint().height() : single->sizeHint().height();
    EXPECT_FALSE(single->hasHeightForWidth());
    EXPECT_TRUE(multi->hasHeightForWidth());
    EXPECT_GT(multi->heightForWidth(80), 2 * oneLine - 2);
    EXPECT_EQ(multi->heightForWidth(2000), oneLine);
    auto *limited = place(new ZuText(longText, {.maxLines = 2, .multiLines = true}));
    EXPECT_LT(limited->heightForWidth(40), 3 * oneLine - 2);
}

TEST_F(ZuTextTest, badgeNeedsTextAndRoom)
{
    struct Case
    {
        QString badgeText;
        bool expanded;
        bool shown;
    };
    for (const Case &c : {Case{"3", false, true}, Case{"", false, false}, Case{"3", true, false}}) {
        auto *text = place(new ZuText(
            "Demandes",
            {.badgeText = c.badgeText, .badgeVisible = true, .textExpanded = c.expanded}));
        EXPECT_EQ(text->isBadgeShown(), c.shown) << c.badgeText.toStdString() << c.expanded;
        if (c.shown) {
            EXPECT_TRUE(
                anyPixel(host().grab().toImage(), text->badgeWidget()->geometry(), 0xFFE040FB));
        }
        delete text;
    }
}

// The badge overlays a corner of the main text, standing 10 px out sideways and 5 px out
// vertically, past the control's own bounds; it takes no room in the line.
TEST_F(ZuTextTest, badgeOverflowsTheControl)
{
    struct Case
    {
        std::optional<ZuBadgePosition> position;
        bool start, bottom;
    };
    const Case cases[] = {
        {std::nullopt, false, false},
        {ZuBadgePosition::topStart, true, false},
        {ZuBadgePosition::bottomEnd, false, true},
        {ZuBadgePosition::bottomStart, true, true},
    };
    const QSize plain = ZuText("Demandes").sizeHint();
    for (const Case &c : cases) {
        auto *text = place(new ZuText(
            "Demandes", {.badgePosition = c.position, .badgeText = "12", .badgeVisible = true}));
        EXPECT_EQ(text->sizeHint(), plain);
        text->move(100, 100);
        const QRect main = text->mainTextRect();
        const QRect badge = text->badgeRect();
        if (c.start)
            EXPECT_EQ(badge.left(), main.left() - 10);
        else
            EXPECT_EQ(badge.right(), main.right() + 10);
        if (c.bottom)
            EXPECT_EQ(badge.bottom(), main.bottom() + 5);
        else
            EXPECT_EQ(badge.top(), main.top() - 5);

        // Sampled in the badge's padding beside its caption, outside the control.
        const QRect onHost = badge.translated(text->pos());
        const QPoint out(c.start ? onHost.left() + 3 : onHost.right() - 3, onHost.center().y());
        EXPECT_FALSE(text->geometry().contains(out));
        EXPECT_EQ(pixelAt(&host(), out), 0xFFE040FBu);

        // The badge follows the control and goes with it.
        QPointer<QWidget> badgeWidget = text->badgeWidget();
        text->hide();
        EXPECT_FALSE(badgeWidget->isVisible());
        text->show();
        EXPECT_TRUE(badgeWidget->isVisible());
        text->setOptions("Demandes", {.badgeText = "12"});
        EXPECT_FALSE(badgeWidget->isVisible());
        delete text;
        EXPECT_TRUE(badgeWidget.isNull());
    }
}

TEST_F(ZuTextTest, givenStyleWinsButBlurStillApplies)
{
    const kit::TextStyle given{.color = 0xFF00AA00, .fontSize = 15};
    ZuText styled("Titre", {.enable = false, .textStyle = given});
    EXPECT_EQ(styled.mainTextStyle().color, 0xFF00AA00u);
    ZuText blurred("Titre", {.textBlurred = true, .textStyle = given});
    EXPECT_EQ(blurred.mainTextStyle().color, 0x00000000u);
    ASSERT_EQ(blurred.mainTextStyle().shadows.size(), 1u);
    EXPECT_EQ(blurred.mainTextStyle().shadows[0].color, 0x5A000000u);
    EXPECT_EQ(blurred.mainTextStyle().shadows[0].blurRadius, 7);
}

TEST_F(ZuTextTest, neumorphicShadowsComeFromTheTextColour)
{
    ZuText raised("Relief", {.style = ZuTextStyles::neumorphicpositive, .textColor = 0xFF808080});
    const auto shadows = raised.mainTextStyle().shadows;
    ASSERT_EQ(shadows.size(), 2u);
    EXPECT_EQ(shadows[0].color, 0xFF343434u); // darkened by 0.3
    EXPECT_EQ(shadows[0].offset, QPointF(1, 1));
    EXPECT_EQ(shadows[1].color, 0xFFCDCDCDu); // lightened by 0.3
    EXPECT_EQ(shadows[1].offset, QPointF(-1, -1));
}

TEST_F(ZuTextTest, textAboveIsCentredUnlessLeftOrRight)
{
    for (ZuTextAlign align : {ZuTextAlign::justify, ZuTextAlign::start, ZuTextAlign::end}) {
        auto *text = place(new ZuText("Montant", {.textAbove = "HT", .textAboveAlign = align}),
                           QSize(300, 40));
        const QImage image = text->grab().toImage();
        EXPECT_FALSE(anyPixelOtherThan(image, QRect(0, 0, 120, 10), 0xFFFFFFFF));
        EXPECT_TRUE(anyPixelOtherThan(image, QRect(130, 0, 40, 10), 0xFFFFFFFF));
    }
}

TEST_F(ZuTextTest, vellTextFillsTheWidthAndPlacesItsCaption)
{
    auto *left = place(new vellText("Titre", 14), QSize(300, 30));
    EXPECT_EQ(left->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(left->captionRect().left(), 0);
    auto *centred = place(
        new vellText("Titre", 14,
                     {.horizontalAlignment = MainAxisAlignment::end, .textAlign = Qt::AlignCenter}),
        QSize(300, 30));
    EXPECT_TRUE(anyPixelOtherThan(centred->grab().toImage(), QRect(130, 0, 40, 30), 0xFFFFFFFF));
    auto *placed =
        place(new vellText("Titre", 14,
                           {.horizontalAlignment = MainAxisAlignment::end, .widthExpanded = false}),
              QSize(300, 30));
    EXPECT_EQ(placed->captionRect().right(), 299);
    vellText empty("", 14, {.margin = QMargins(0, 4, 0, 4), .textMargin = QMargins(0, 2, 0, 2)});
    EXPECT_GT(empty.sizeHint().height(), 12);
    vellText wrapped(QString(40, u'm').replace(5, 1, u' '), 14, {.singleLine = false});
    EXPECT_GT(wrapped.heightForWidth(100), vellText("m", 14).sizeHint().height() + 5);
}

} // namespace

#include "KitTestSupport.h"

#include "common/widgets/container/ZuCardContainer.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

namespace {

constexpr QRgb blue = 0xFF0000FF;
constexpr QRgb white = 0xFFFFFFFF;

class ZuCardContainerTest : public KitWidgetTest
{
protected:
    ZuCardContainer *card(ZuCardContainerOptions options, QSize size = QSize(120, 60))
    {
        return place(new ZuCardContainer(std::move(options)), size);
    }
    void settle()
    {
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    }
};

TEST_F(ZuCardContainerTest, cornersAndShadowsByStyle)
{
    struct Case
    {
        const char *name;
        zuContainerStyle style;
        bool squareCorner;
        bool shadowBelow;
    };
    const Case cases[] = {
        {"normal", zuContainerStyle::normal, false, true},
        {"without", zuContainerStyle::without, true, false},
        {"neumorphic", zuContainerStyle::neumorphicpositive, false, true},
        {"stack shadow", zuContainerStyle::stackshadowtop, true, false},
    };
    for (const Case &c : cases) {
        auto *box = card({.style = c.style, .color = blue, .borderRadius = 20});
        const QImage image = box->grab().toImage();
        const QRect r = box->boxRect();
        EXPECT_EQ(pixelAt(image, r.topLeft() + QPoint(1, 1)) == blue, c.squareCorner) << c.name;
        EXPECT_EQ(pixelAt(image, r.center()), blue) << c.name;
        // Just under the box, in the bottom margin.
        EXPECT_EQ(pixelAt(image, QPoint(r.center().x(), r.bottom() + 2)) != white, c.shadowBelow)
            << c.name;
        delete box;
    }
}

TEST_F(ZuCardContainerTest, onlyBorderOnBottomDrawsOneGreyLineWithNoMargin)
{
    auto *box = card({.style = zuContainerStyle::onlyborderonbottom_grey220,
                      .color = blue,
                      .margin = QMargins(20, 20, 20, 20),
                      .borderRadius = 20});
    EXPECT_EQ(box->options().margin, QMargins());
    const QImage image = box->grab().toImage();
    const int h = image.height();
    EXPECT_EQ(pixelAt(image, QPoint(60, h - 1)), 0xFFDCDCDCu);
    EXPECT_EQ(pixelAt(image, QPoint(60, h - 2)), blue);
    EXPECT_EQ(pixelAt(image, QPoint(0, 0)), blue);     // square, no top line
    EXPECT_EQ(pixelAt(image, QPoint(0, h / 2)), blue); // no side lines
}

TEST_F(ZuCardContainerTest, stackShadowStripShowsOnItsSideThroughATranslucentCard)
{
    struct Case
    {
        const char *name;
        ZuCardContainerOptions options;
        bool top, bottom;
    };
    const Case cases[] = {
        {"top",
         {.style = zuContainerStyle::stackshadowtop, .color = 0x00000000, .margin = {}},
         true,
         false},
        {"bottom",
         {.style = zuContainerStyle::stackshadowbottom, .color = 0x00000000, .margin = {}},
         false,
         true},
        {"forced on",
         {.style = zuContainerStyle::stackshadowtop,
          .color = 0x00000000,
          .margin = {},
          .stackShadow = false},
         true,
         false},
        {"switched off",
         {.style = zuContainerStyle::stackshadowtop,
          .color = 0x00000000,
          .margin = {},
          .stackShadowEnabled = false},
         false,
         false},
        {"opaque card covers it",
         {.style = zuContainerStyle::stackshadowtop, .margin = {}},
         false,
         false},
    };
    for (const Case &c : cases) {
        auto *box = card(c.options, QSize(200, 60));
        const QImage image = box->grab().toImage();
        EXPECT_EQ(pixelAt(image, QPoint(100, 2)) != white, c.top) << c.name;
        EXPECT_EQ(pixelAt(image, QPoint(100, 57)) != white, c.bottom) << c.name;
        EXPECT_EQ(pixelAt(image, QPoint(100, 30)), white) << c.name;
        // The strip is inset 15 on both sides: only its blur reaches the edge.
        EXPECT_GE(qRed(pixelAt(image, QPoint(1, 2))), 240) << c.name;
        delete box;
    }
}

// Around a child whose height follows its width (wrapping text), the card follows it; with a
// fixed height it keeps it.
TEST_F(ZuCardContainerTest, heightFollowsAWrappingChild)
{
    auto *text = new QLabel(QStringLiteral("Une phrase assez longue pour passer sur plusieurs "
                                           "lignes quand la carte devient étroite."));
    text->setWordWrap(true);
    ZuCardContainer wide({.margin = QMargins(4, 4, 4, 4),
                          .padding = QMargins(6, 6, 6, 6),
                          .title = QStringLiteral("Titre"),
                          .child = text});
    ASSERT_TRUE(wide.hasHeightForWidth());
    const int titleHeight = wide.heightForWidth(600) - text->heightForWidth(600 - 20) - 20;
    EXPECT_GT(titleHeight, 0);
    EXPECT_EQ(wide.heightForWidth(160), text->heightForWidth(140) + 20 + titleHeight);
    EXPECT_GT(wide.heightForWidth(160), wide.heightForWidth(600));

    ZuCardContainer fixed({.height = 50, .child = new QLabel(QStringLiteral("x"))});
    EXPECT_FALSE(fixed.hasHeightForWidth());
}

TEST_F(ZuCardContainerTest, tapRules)
{
    struct Case
    {
        const char *name;
        bool ink, onDown, enabled;
        int afterPress, afterClick, afterRight;
    };
    const Case cases[] = {
        {"ink", true, false, true, 0, 1, 2},
        {"no ink, tap on up", false, false, true, 0, 0, 1},
        {"no ink, tap on down", false, true, true, 1, 1, 2},
        {"disabled", true, true, false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        int taps = 0;
        auto *box = card({.enabled = c.enabled,
                          .onTap = [&] { ++taps; },
                          .enableInkWell = c.ink,
                          .detectTapOnDown = c.onDown});
        const QPoint at = box->boxRect().center();
        QTest::mousePress(box, Qt::LeftButton, {}, at);
        EXPECT_EQ(taps, c.afterPress) << c.name;
        QTest::mouseRelease(box, Qt::LeftButton, {}, at);
        settle();
        EXPECT_EQ(taps, c.afterClick) << c.name;
        QTest::mouseClick(box, Qt::RightButton, {}, at);
        EXPECT_EQ(taps, c.afterRight) << c.name;
        EXPECT_EQ(box->cursor().shape(), c.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor)
            << c.name;
        delete box;
    }
}

TEST_F(ZuCardContainerTest, hoverGreyOnlyWithoutInk)
{
    auto *box = card({.overColorEnabled = true, .onTap = [] {}, .enableInkWell = false});
    hover(box, box->boxRect().center());
    EXPECT_EQ(box->pointerState(), ZuContainerEvent::over);
    EXPECT_EQ(box->backgroundColor(), 0xFFE6E6E6u);
    EXPECT_EQ(pixelAt(box, box->boxRect().center()), 0xFFE6E6E6u);
    leave(box);
    EXPECT_EQ(box->backgroundColor(), white);
}

TEST_F(ZuCardContainerTest, bordersVisibilityAndTitle)
{
    auto *zero = card({.style = zuContainerStyle::without,
                       .color = blue,
                       .border = ZuBorder::all(0xFFFF0000, 2),
                       .borderColor = 0xFF00FF00,
                       .borderWidth = 0});
    EXPECT_EQ(pixelAt(zero, zero->boxRect().topLeft() + QPoint(0, 20)), blue);
    auto *fallback = card({.style = zuContainerStyle::without,
                           .color = blue,
                           .border = ZuBorder::all(0xFFFF0000, 2),
                           .borderColor = 0xFF00FF00});
    EXPECT_EQ(pixelAt(fallback, fallback->boxRect().topLeft() + QPoint(0, 20)), 0xFFFF0000u);

    ZuCardContainer hidden({.visible = false, .width = 100, .height = 50});
    EXPECT_EQ(hidden.sizeHint(), QSize(0, 0));

    ZuCardContainer titled({.title = "Client"});
    ZuCardContainer plain;
    EXPECT_GT(titled.sizeHint().height(), plain.sizeHint().height() + 20);
    ZuCardContainer fixed({.width = 100, .height = 50});
    EXPECT_EQ(fixed.sizeHint(), QSize(120, 60));
}

// A panel of line edits named by `names`, handed to a card as its child.
QWidget *fieldPanel(std::initializer_list<const char *> names)
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    for (const char *name : names) {
        auto *field = new QLineEdit;
        field->setObjectName(QLatin1String(name));
        layout->addWidget(field);
    }
    return panel;
}

class CardFocusGroupTest : public ZuCardContainerTest
{
protected:
    QLineEdit *field(const char *name) { return host().findChild<QLineEdit *>(name); }
    QLineEdit *outside(const char *name, int y)
    {
        auto *edit = new QLineEdit(&host());
        edit->setObjectName(QLatin1String(name));
        edit->setGeometry(400, y, 100, 24);
        edit->show();
        return edit;
    }
    // The window's tab chain in the order given.
    void chain(std::initializer_list<const char *> names)
    {
        QWidget *previous = nullptr;
        for (const char *name : names) {
            if (previous)
                QWidget::setTabOrder(previous, field(name));
            previous = field(name);
        }
    }
    QString afterKey(const char *from, Qt::Key key)
    {
        field(from)->setFocus();
        QTest::keyClick(field(from), key);
        return host().focusWidget() ? host().focusWidget()->objectName() : QString();
    }
};

// The window's chain interleaves outside fields between the card's: a group still visits all
// of its own fields before leaving, and leaves towards the chain's next outside field.
TEST_F(CardFocusGroupTest, tabStaysInsideTheCardBeforeLeaving)
{
    struct Case
    {
        bool group;
        const char *from;
        Qt::Key key;
        const char *to;
    };
    const Case cases[] = {
        {true, "e1", Qt::Key_Tab, "e2"},      {true, "e2", Qt::Key_Tab, "last"},
        {true, "e2", Qt::Key_Backtab, "e1"},  {true, "e1", Qt::Key_Backtab, "first"},
        {false, "e1", Qt::Key_Tab, "middle"}, {false, "e2", Qt::Key_Backtab, "middle"},
    };
    for (const Case &c : cases) {
        auto *box =
            card({.child = fieldPanel({"e1", "e2"}), .enableFocusGroup = c.group}, QSize(200, 120));
        const std::unique_ptr<QLineEdit> first(outside("first", 0));
        const std::unique_ptr<QLineEdit> middle(outside("middle", 40));
        const std::unique_ptr<QLineEdit> last(outside("last", 80));
        chain({"first", "e1", "middle", "e2", "last"});
        EXPECT_EQ(afterKey(c.from, c.key), QLatin1String(c.to)) << c.group << c.from << c.key;
        delete box;
    }
}

// A group inside a group is one block of the outer one.
TEST_F(CardFocusGroupTest, nestedGroupIsVisitedAsOneBlock)
{
    auto *inner = new ZuCardContainer({.child = fieldPanel({"i1", "i2"})});
    auto *panel = fieldPanel({"o1"});
    panel->layout()->addWidget(inner);
    card({.child = panel}, QSize(250, 250));
    const std::unique_ptr<QLineEdit> after(outside("after", 0));
    chain({"i1", "o1", "i2", "after"});
    EXPECT_EQ(afterKey("i1", Qt::Key_Tab), QLatin1String("i2"));
    EXPECT_EQ(afterKey("i2", Qt::Key_Tab), QLatin1String("o1"));
    EXPECT_EQ(afterKey("o1", Qt::Key_Tab), QLatin1String("after"));
    EXPECT_EQ(afterKey("o1", Qt::Key_Backtab), QLatin1String("i2"));
}

} // namespace

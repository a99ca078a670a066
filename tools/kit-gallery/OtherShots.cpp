#include "Gallery.h"

#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"
#include "common/widgets/feedback/ZuSnackBar.h"
#include "common/widgets/kit/Glyphs.h"
#include "common/widgets/painted/ZuArcProgress.h"
#include "common/widgets/painted/ZuBanner.h"
#include "common/widgets/painted/ZuDrawLine.h"
#include "common/widgets/painted/zuBarProgress.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

void addCardShots(Gallery &g)
{
    struct Style
    {
        const char *name;
        zuContainerStyle style;
        QRgb color;
    };
    const Style styles[] = {
        {"normal", zuContainerStyle::normal, 0xFFFFFFFF},
        {"without", zuContainerStyle::without, 0xFFF5F5F5},
        {"neumorphicpositive", zuContainerStyle::neumorphicpositive, 0xFFE0E0E0},
        {"neumorphicnegative", zuContainerStyle::neumorphicnegative, 0xFFE0E0E0},
        {"stackshadowtop", zuContainerStyle::stackshadowtop, 0xFFFFFFFF},
        {"stackshadowbottom", zuContainerStyle::stackshadowbottom, 0xFFFFFFFF},
        {"stackshadowtop-translucent", zuContainerStyle::stackshadowtop, 0x00000000},
        {"stackshadowbottom-translucent", zuContainerStyle::stackshadowbottom, 0x00000000},
        {"onlyborderonbottom_grey220", zuContainerStyle::onlyborderonbottom_grey220, 0xFFFFFFFF},
    };
    for (const Style &s : styles) {
        const zuContainerStyle style = s.style;
        const QRgb color = s.color;
        g.addStates(
            QStringLiteral("card-%1").arg(QLatin1String(s.name)),
            [style, color] {
                return new ZuCardContainer({.style = style,
                                            .color = color,
                                            .overColorEnabled = true,
                                            .title = "Client",
                                            .child = new ZuText("Martin Dupont, 12 rue des Lilas"),
                                            .childPadding = QMargins(5, 0, 5, 10),
                                            .onTap = [] {},
                                            .enableInkWell = false});
            },
            QSize(260, 90), 0xFFF0F0F0);
    }
    // A focus group card after a Tab from its first field: the focus stays in the card
    // although the window's tab order puts the outside field next.
    g.add({QStringLiteral("card-focusgroup-tabbed"),
           [] {
               auto *panel = new QWidget;
               auto *layout = new QVBoxLayout(panel);
               auto *inside = new ZuCardContainer({.title = "Adresse",
                                                   .child = new QWidget,
                                                   .childPadding = QMargins(5, 0, 5, 10)});
               auto *fields = new QVBoxLayout(inside->options().child);
               auto *street = new QLineEdit("12 rue des Lilas");
               auto *city = new QLineEdit("Lyon");
               fields->addWidget(street);
               fields->addWidget(city);
               auto *outside = new QLineEdit("Hors de la carte");
               layout->addWidget(inside);
               layout->addWidget(outside);
               QWidget::setTabOrder(street, outside);
               QWidget::setTabOrder(outside, city);
               street->setObjectName(QStringLiteral("street"));
               return panel;
           },
           Gallery::State::rest, QSize(), 0xFFF0F0F0,
           [](QWidget *panel) {
               auto *street = panel->findChild<QLineEdit *>(QStringLiteral("street"));
               street->setFocus();
               QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
               QApplication::sendEvent(street, &tab);
               return panel;
           }});
    g.addStates(
        QStringLiteral("card-inkwell"),
        [] {
            return new ZuCardContainer({.child = new ZuText("Ligne cliquable"),
                                        .childPadding = QMargins(8, 8, 8, 8),
                                        .onTap = [] {}});
        },
        QSize(260, 60), 0xFFF0F0F0);
    g.add({QStringLiteral("card-disabled-border"),
           [] {
               return new ZuCardContainer({.enabled = false,
                                           .borderColor = 0xFFDCDCDC,
                                           .borderWidth = 1,
                                           .child = new ZuText("Désactivée"),
                                           .childPadding = QMargins(8, 8, 8, 8),
                                           .onTap = [] {}});
           },
           Gallery::State::rest, QSize(260, 60), 0xFFF0F0F0});
}

void addPaintedShots(Gallery &g)
{
    // Rest, hover and pressed show the circular ink area under the gauge.
    g.addStates(QStringLiteral("arcprogress-quarter"),
                [] { return new ZuArcProgress("Sauvegarde", 200, 50); });
    g.add({QStringLiteral("arcprogress-complete"),
           [] { return new ZuArcProgress("Sauvegarde", 200, 200); }});
    g.add({QStringLiteral("arcprogress-caption"),
           [] { return new ZuArcProgress("Préparation", 0, 0); }});
    g.add({QStringLiteral("barprogress-half"),
           [] { return new zuBarProgress(QMargins(4, 4, 4, 4), 100, 50); }});
    g.add({QStringLiteral("barprogress-over"),
           [] { return new zuBarProgress(QMargins(4, 4, 4, 4), 100, 120); }});
    g.add({QStringLiteral("barprogress-small"),
           [] { return new zuBarProgress(QMargins(4, 4, 4, 4), 100, 1); }});
    g.add({QStringLiteral("banner"), [] {
               return new ZuBanner(0xFFF44336, "BÊTA", kit::FontStyle::normal, 700, true, 100, 12,
                                   6, 100);
           }});
    g.add({QStringLiteral("drawline-solid"), [] { return new ZuDrawLine(0xFFB4B4B4, 1); },
           Gallery::State::rest, QSize(200, 10)});
    g.add({QStringLiteral("drawline-dash-checkoption"),
           [] {
               return new ZuDrawLine(
                   0xFF969696, 1,
                   {.lineDashSpace = 1, .lineDashWidth = 2, .lineStyle = zuLineStyles::dash});
           },
           Gallery::State::rest, QSize(200, 10)});
    g.add({QStringLiteral("drawline-dash-default"),
           [] { return new ZuDrawLine(0xFF969696, 2, {.lineStyle = zuLineStyles::dash}); },
           Gallery::State::rest, QSize(200, 10)});
    g.add({QStringLiteral("drawshape-up"),
           [] { return new ZuDrawShape(ZuShapeStyles::triangleup); }});
    g.add({QStringLiteral("drawshape-down"),
           [] { return new ZuDrawShape(ZuShapeStyles::triangledown); }});
}

void addToolbarShots(Gallery &g)
{
    struct Bar
    {
        const char *name;
        ZuButtonBarItemStyles style;
    };
    const Bar bars[] = {{"modaldialog", ZuButtonBarItemStyles::modaldialog},
                        {"datalist", ZuButtonBarItemStyles::datalist},
                        {"mainbuttonbar", ZuButtonBarItemStyles::mainbuttonbar}};
    for (const Bar &b : bars) {
        const ZuButtonBarItemStyles style = b.style;
        g.addStates(
            QStringLiteral("toolbar-%1").arg(QLatin1String(b.name)),
            [style] {
                return new ZuButtonBar(
                    {{.key = "add", .icon = Glyphs::add, .text = "Ajouter"},
                     {.key = "edit", .icon = Glyphs::edit, .text = "Modifier"},
                     {.key = "delete",
                      .enabled = false,
                      .icon = Glyphs::remove,
                      .text = "Supprimer"},
                     {.key = "divider", .type = ZuButtonBarItemTypes::divider},
                     {.key = "show", .icon = Glyphs::eye, .text = "Voir"}},
                    [](const QString &) {}, style);
            },
            {}, 0xFFFFFFFF,
            [](QWidget *bar) { return static_cast<ZuButtonBar *>(bar)->itemWidgets().first(); });
        g.addFocused(
            QStringLiteral("toolbar-%1").arg(QLatin1String(b.name)),
            [style] {
                return new ZuButtonBar(
                    {{.key = "add", .icon = Glyphs::add, .text = "Ajouter"},
                     {.key = "edit", .icon = Glyphs::edit, .text = "Modifier"}},
                    [](const QString &) {}, style);
            },
            {}, 0xFFFFFFFF,
            [](QWidget *bar) { return static_cast<ZuButtonBar *>(bar)->itemWidgets().first(); });
    }
}

void addFeedbackShots(Gallery &g)
{
    // Fixed widths; the height follows the message and includes the shadow above the band.
    auto snackBar = [](const QString &message, int width) {
        ZuSnackBarNotice *notice = ZuSnackBar(message);
        notice->setFixedSize(width, notice->heightForWidth(width));
        return notice;
    };
    g.add({QStringLiteral("snackbar"),
           [snackBar] { return snackBar("La demande de paiement a été supprimée\u00A0!", 420); }});
    g.add({QStringLiteral("snackbar-long"), [snackBar] {
               return snackBar(
                   "Un message bien plus long qui doit passer à la ligne sous lui-même, "
                   "jamais sous l'icône.",
                   300);
           }});
    g.add({QStringLiteral("busyindicator"), [] { return busyIndicator(true); },
           Gallery::State::rest, QSize(80, 80)});
}

void addGlyphSheet(Gallery &g)
{
    g.add({QStringLiteral("glyphs"), [] {
               auto *sheet = new QWidget;
               auto *grid = new QGridLayout(sheet);
               int i = 0;
               for (const Glyphs::Entry &e : Glyphs::table()) {
                   grid->addWidget(new ZuText(QString::fromLatin1(e.meaning),
                                              {.icon = new ZuIcon(e.glyph, 0xFF37474F, 20),
                                               .textFontSize = 10}),
                                   i / 4, i % 4);
                   ++i;
               }
               return sheet;
           }});
}

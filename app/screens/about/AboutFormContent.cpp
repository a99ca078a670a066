#include "app/screens/about/AboutFormContent.h"

#include "common/desktop/windows_manager/Pages.h"
#include "common/versioning/ProductVersioningButton.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

constexpr QRgb white = 0xFFFFFFFF;
// Blue accent at shade 700.
constexpr QRgb okColor = 0xFF2962FF;

ZuText *text(const QString &value, QRgb color, qreal size, int weight = 400, bool wraps = false)
{
    ZuText::Options options;
    options.textColor = color;
    options.textFontSize = size;
    options.textFontWeight = weight;
    options.textAlign = ZuTextAlign::left;
    options.multiLines = wraps;
    options.circleVisible = false;
    options.circleRippleVisible = false;
    auto *caption = new ZuText(value, options);
    if (wraps)
        caption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return caption;
}

// A bold heading of 14 with its icon.
QWidget *heading(Glyph icon, const QString &title)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 0, 10, 0);
    layout->setSpacing(5);
    ZuIcon::Options iconOptions;
    iconOptions.circleVisible = false;
    iconOptions.circleRippleVisible = false;
    layout->addWidget(new ZuIcon(icon, white, 14, iconOptions));
    layout->addWidget(text(title, white, 14, 700), 1);
    return row;
}

// A folder path of 10 that wraps, with 15 below.
QWidget *folderLine(ZuText *line)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(20, 0, 10, 15);
    layout->addWidget(line, 1);
    return box;
}

} // namespace

const QString AboutFormContent::makerMark = QStringLiteral("Halvern Software Development");
const QString AboutFormContent::legalNotice =
    QStringLiteral("© Halvern Software Development - Tous droits réservés - ");

AboutFormContent::AboutFormContent(Options options, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The picture and the title with the maker's mark above it.
    auto *head = new QHBoxLayout;
    head->setContentsMargins(20, 0, 0, 0);
    head->setSpacing(0);
    auto *picture = new QLabel;
    picture->setPixmap(QPixmap(QStringLiteral(":/assets/images/splash.png"))
                           .scaledToWidth(80, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    head->addWidget(picture, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setContentsMargins(20, 0, 20, 0);
    titles->setSpacing(0);
    titles->addWidget(text(makerMark, qRgb(220, 220, 220), 10));
    titles->addWidget(
        text(options.twoLineTitle.isEmpty() ? options.applicationTitle : options.twoLineTitle,
             qRgb(245, 245, 245), 22, 400, true));
    head->addLayout(titles, 1);
    head->setAlignment(titles, Qt::AlignVCenter);
    column->addLayout(head);

    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, QColor::fromRgba(0x1A000000));
    line->setPalette(linePalette);
    column->addWidget(line);
    column->addSpacing(10);

    // The version and the update indicator at the end of its row.
    auto *versionRow = new QHBoxLayout;
    versionRow->setContentsMargins(20, 0, 0, 5);
    _version = text(QStringLiteral("Version ") + options.version, white, 12);
    versionRow->addWidget(_version, 1);
    _indicator = new ProductVersioningButton(options.updateMayCheck, options.updateShown);
    versionRow->addWidget(_indicator, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(versionRow);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(20, 0, 0, 5);
    titleRow->addWidget(text(options.applicationTitle, white, 12), 1);
    column->addLayout(titleRow);

    auto *legalRow = new QHBoxLayout;
    legalRow->setContentsMargins(20, 0, 10, 15);
    _legal = text(legalNotice + QString::number(options.year), white, 10, 400, true);
    legalRow->addWidget(_legal, 1);
    column->addLayout(legalRow);

    column->addWidget(
        heading(Glyphs::downloadArrow, QStringLiteral("Répertoire d'installation\u00A0:")));
    _installation = text(options.installationFolder, white, 10, 400, true);
    column->addWidget(folderLine(_installation));
    column->addWidget(heading(Glyphs::storage, QStringLiteral("Localisation des données:")));
    _data = text(options.dataFolder, white, 10, 400, true);
    column->addWidget(folderLine(_data));

    // "OK" at the bottom right: 20 above and to its right, 10 below.
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 20, 20, 10);
    buttons->addStretch(1);
    ZuIconButton::Options okOptions;
    okOptions.text = QStringLiteral("OK");
    okOptions.textFontSize = 12;
    okOptions.width = 120;
    okOptions.borderRadius = 3;
    _ok = new ZuIconButton(
        okColor, [this] { Pages::pop(this); }, QMargins(0, 0, 0, 0), 30, okOptions);
    buttons->addWidget(_ok);
    column->addLayout(buttons);
}

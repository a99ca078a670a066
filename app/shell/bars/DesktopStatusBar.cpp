/*
 * Puts an icon and a text side by side in the right part of a DesktopStateBar, and lets rebuild()
 * restate both from the current connection. Between two calls the bar keeps what the last one
 * showed.
 */
#include "app/shell/bars/DesktopStatusBar.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/api/FolderCredentials.h"
#include "common/desktop/frame/DesktopStateBar.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyphs.h"

#include <QDate>
#include <QHBoxLayout>

namespace {

constexpr qreal iconSize = 14;

// Used at construction and at each rebuild(), as setOptions takes the options along with the new
// text.
ZuText::Options captionOptions()
{
    return {.textColor = DesktopStatusBar::textColor,
            .textFontSize = 12,
            .textMargin = QMargins(5, 0, 0, 0)};
}

ZuIcon::Options iconOptions()
{
    return {.circleRippleVisible = false, .circleVisible = false};
}

} // namespace

DesktopStatusBar::DesktopStatusBar(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *right = new QWidget;
    auto *row = new QHBoxLayout(right);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The icon and the text start in the disconnected form; the rebuild() that ends the
    // constructor needs both to exist and shows the real state.
    _icon = new ZuIcon(Glyphs::plugOff, disconnectedColor, iconSize, iconOptions());
    _text = new ZuText(QStringLiteral("Déconnecté"), captionOptions());
    row->addWidget(_icon, 0, Qt::AlignVCenter);
    row->addWidget(_text, 0, Qt::AlignVCenter);
    // The year is read here only: rebuild() leaves the caption as it is.
    _bar = new DesktopStateBar(captionFor(QDate::currentDate().year()), {right}, this);
    column->addWidget(_bar);
    setFixedHeight(DesktopStateBar::barHeight);
    rebuild();
}

QString DesktopStatusBar::captionFor(int year)
{
    return QStringLiteral("Quarvo Urssaf - Halvern Software Development © %1").arg(year);
}

// Reads the text back from the widget, so it tells what the last rebuild() showed, not the state
// at the time of the call.
QString DesktopStatusBar::connectionText() const
{
    return _text->text();
}

void DesktopStatusBar::rebuild()
{
    // The last exchange with URSSAF, not only a token held.
    const bool connected = ApiAccess.isConnected();
    _icon->setOptions(connected ? Glyphs::plug : Glyphs::plugOff,
                      connected ? connectedColor : disconnectedColor, iconSize, iconOptions());
    // A folder that cannot find its credentials says why.
    const QString why = FolderCredentials::shortReason();
    // The reason is shown only while disconnected; an empty one leaves the word alone, without the
    // colon.
    const QString disconnected =
        why.isEmpty() ? QStringLiteral("Déconnecté") : QStringLiteral("Déconnecté\u00A0: ") + why;
    _text->setOptions(connected ? QStringLiteral("Connecté à l'Urssaf") : disconnected,
                      captionOptions());
}

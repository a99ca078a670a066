#include "common/versioning/ProductVersioningButton.h"

#include "common/core/globals/AppStore.h"
#include "common/core/i18n/GlobalTranslations.h"
#include "common/versioning/ProductVersioning.h"
#include "common/versioning/ProductVersioningSettings.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuRotation.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyphs.h"
#include "common/widgets/kit/KitTime.h"

#include <QHBoxLayout>
#include <QTimer>

namespace {

constexpr QRgb blinkRed = 0xFFF44336;

struct Look
{
    Glyph glyph;
    const char *key;
};

} // namespace

ProductVersioningButton::ProductVersioningButton(bool mayCheck, bool shown, QWidget *parent)
    : QWidget(parent)
    , _mayCheck(mayCheck)
    , _shown(shown)
    , _timer(new kit::KitTimer(this))
    , _row(new QHBoxLayout(this))
{
    _row->setContentsMargins(0, 0, 10, 5);
    _row->setSpacing(5);
    _timer->setInterval(checkIntervalMs);
    connect(_timer, &kit::KitTimer::timeout, this, [this] { checkVersioning(); });
    _timer->start();
    rebuild();
    // The first check starts once the indicator is built, without waiting for the first tick.
    QTimer::singleShot(0, this, [this] { checkVersioning(); });
}

ProductVersioningButton::~ProductVersioningButton() = default;

ZuIcon *ProductVersioningButton::icon() const
{
    return _icon;
}

ZuText *ProductVersioningButton::caption() const
{
    return _caption;
}

QCoro::Task<void> ProductVersioningButton::checkVersioning()
{
    // Without the service's address and token nothing can be asked: nothing is tried.
    if (AppStore::fromWindows() || !_mayCheck || _checked || _checking ||
        !ProductVersioningSettings::current().isComplete())
        co_return;
    // A check still running from an earlier tick keeps this one out (they share the file).
    QPointer<ProductVersioningButton> self(this);
    _checking = true;
    _connected = ProductVersioning::connected();
    rebuild();
    // The check reads its data set after the download: this frame keeps it alive for it.
    const std::shared_ptr<ProductVersioningDataSet> dataSet = _dataSet;
    const bool checked = co_await ProductVersioning::check(*dataSet);
    if (!self)
        co_return;
    _checking = false;
    _checked = checked;
    if (checked)
        rebuild();
}

void ProductVersioningButton::UpdateLink()
{
    ProductVersioning::openDownloadPage();
}

void ProductVersioningButton::rebuild()
{
    _linkFlag = false;
    if (_iconHolder)
        _iconHolder->deleteLater();
    if (_caption)
        _caption->deleteLater();
    _iconHolder = nullptr;
    _icon = nullptr;
    _caption = nullptr;
    if (!_shown) {
        _state = State::hidden;
        _text.clear();
        setVisible(false);
        return;
    }

    // The rules in order, a later match replacing an earlier one.
    State state = State::hidden;
    if (!_connected && !_checked)
        state = State::noConnection;
    if (_connected && !_checked)
        state = State::searching;
    if (ProductVersioning::updateAvailable())
        state = State::download;
    else if (_checked)
        state = State::upToDate;
    _state = state;

    Look look{Glyphs::wifiTetheringError, "desktop.widget.versioningbutton.noconnection"};
    switch (state) {
    case State::searching:
        look = {Glyphs::sensors, "desktop.widget.versioningbutton.searchupdate"};
        break;
    case State::download:
        look = {Glyphs::downloadArrow, "desktop.widget.versioningbutton.downloadupdate"};
        break;
    case State::upToDate:
        look = {Glyphs::checkCircleOutline, "desktop.widget.versioningbutton.uselastversion"};
        break;
    case State::hidden:
    case State::noConnection:
        break;
    }
    _text = lingua.commontext(QString::fromLatin1(look.key));
    _linkFlag = state == State::download;

    ZuIcon::Options iconOptions;
    iconOptions.circleVisible = false;
    iconOptions.circleRippleVisible = false;
    iconOptions.tooltip = _text;
    std::optional<QRgb> iconColor = color;
    if (_linkFlag) {
        iconColor = blinkRed;
        iconOptions.iconBlinking = true;
        iconOptions.iconBlinkingColor = 0x00000000;
        iconOptions.onTap = [this] { UpdateLink(); };
    }
    _icon = new ZuIcon(look.glyph, iconColor, iconSize, iconOptions);
    if (state == State::searching)
        _iconHolder = new ZuRotate(_icon);
    else
        _iconHolder = _icon;

    ZuText::Options textOptions;
    textOptions.textColor = color;
    textOptions.textFontSize = textSize;
    textOptions.textFontWeight = 400;
    textOptions.textAlign = ZuTextAlign::left;
    textOptions.circleVisible = false;
    textOptions.circleRippleVisible = false;
    if (_linkFlag) {
        textOptions.link = true;
        // The keyboard's way to the download (the icon does the same for the pointer).
        textOptions.keyboardFocus = true;
        textOptions.linkOverTextColor = color;
        textOptions.onPressed = [this] { UpdateLink(); };
    }
    _caption = new ZuText(_text, textOptions);

    _row->addWidget(_iconHolder, 0, Qt::AlignVCenter);
    _row->addWidget(_caption, 0, Qt::AlignVCenter);
    setVisible(true);
    updateGeometry();
}

/*
 * Lays out a tile as a column of label, amount, count line and a notice hidden at first.
 * setFigures() writes the amount and the count whether they are visible or not, while setNotice()
 * alone switches between them and the notice. The two can therefore be called in either order, and
 * clearing the notice uncovers the latest figures.
 */
#include "app/screens/dashboard/DashboardTile.h"

#include "common/core/values/Currency.h"
#include "common/widgets/display/ZuText.h"

#include <QVBoxLayout>

namespace {

// The least sizes a narrow window shrinks the label and the amount to, before the tile asks
// for more width: every digit, the cents and the currency stay shown.
constexpr qreal labelMinFontSize = 11;
constexpr qreal amountMinFontSize = 14;

// The currency sign is a trailing text with its own size and margin, which is why amountText()
// gives the number alone.
ZuText::Options amountOptions()
{
    return {.textAfter = QStringLiteral("€"),
            .textAfterAlign = Qt::AlignLeft | Qt::AlignBottom,
            .textAfterColor = DashboardTile::textColor,
            .textAfterFontSize = 12,
            .textAfterMargin = QMargins(3, 0, 0, 4),
            .textColor = DashboardTile::textColor,
            .textFontSize = 25,
            .textFontWeight = 600,
            .textMinFontSize = amountMinFontSize};
}

} // namespace

DashboardTile::DashboardTile(const QString &label, std::function<void()> onCountPressed,
                             QWidget *parent)
    : QWidget(parent)
    , _onCountPressed(std::move(onCountPressed))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 5, 2, 5);
    column->setSpacing(0);
    _label = new ZuText(
        label, {.textColor = textColor, .textFontSize = 14, .textMinFontSize = labelMinFontSize},
        this);
    _amount = new ZuText(QString(), amountOptions(), this);
    _count = new ZuText(QString(), {}, this);
    column->addWidget(_label, 0, Qt::AlignHCenter);
    column->addWidget(_amount, 0, Qt::AlignHCenter);
    column->addWidget(_count, 0, Qt::AlignHCenter);
    _notice = new ZuText(QString(),
                         {.multiLines = true,
                          .textAlign = ZuTextAlign::center,
                          .textColor = noticeColor,
                          .textFontSize = 11,
                          .textMargin = QMargins(0, 6, 0, 0)},
                         this);
    _notice->hide();
    column->addWidget(_notice);
    // Comes last because it writes to the amount and the count line built above; the tile shows
    // zero figures until the first real ones arrive.
    setFigures(0, 0);
}

void DashboardTile::setNotice(const QString &notice)
{
    _notice->setText(notice);
    _notice->setVisible(!notice.isEmpty());
    _amount->setVisible(notice.isEmpty());
    _count->setVisible(notice.isEmpty());
}

QString DashboardTile::amountText(double amount)
{
    return Currency::formatToString(amount, false);
}

QString DashboardTile::countText(int count)
{
    return QString::number(count) + QStringLiteral(" factures");
}

void DashboardTile::setFigures(double amount, int count)
{
    // Hands the current options back, so that only the text changes and the look set by
    // amountOptions() stays.
    _amount->setOptions(amountText(amount), _amount->options());
    // Decided anew at each call: with a press action, a count of 3 makes a link that takes the
    // keyboard focus and a count of 0 takes both away; with no action, no count makes a link.
    const bool link = _onCountPressed && count > 0;
    ZuText::Options line{.circleRippleVisible = false,
                         .circleVisible = false,
                         .keyboardFocus = link,
                         .link = link,
                         .onPressed = _onCountPressed,
                         .overCircleEffect = false,
                         .textColor = countColor,
                         .textFontSize = 10,
                         .textFontStyle = kit::FontStyle::italic};
    _count->setOptions(countText(count), line);
}

/*
 * Builds one request panel: a card whose content holds a list over its full area and a header laid
 * on top of it. The two overlap, so no layout places them; `placeParts` does, and it runs when the
 * content row asks, when the panel is resized and when a list is set. The list comes from outside
 * through `setList`, and the badge count is set separately through `setBadgeCount`, so the panel
 * does not derive one from the other. The dots report the panel's status to the callback given at
 * construction.
 */
#include "app/screens/dashboard/RequestPanel.h"

#include "app/screens/list_parts/ListBarParts.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyphs.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

// The count beside the title: white semi-bold text on a blue pill.
class CountBadge : public QWidget
{
public:
    static constexpr int height = 18;

    // The width depends on the digits, so the layout has to be told of a new size hint as well as
    // the badge repainted; otherwise going from 9 to 10 000 would cut the number.
    void setCount(int count)
    {
        text = QString::number(count);
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const int textWidth = QFontMetrics(badgeFont()).horizontalAdvance(text);
        // Six pixels of room on each side of the text, but never narrower than high: text 5 wide
        // gives 18, a circle, and text 30 wide gives 42.
        return {qMax(height, textWidth + 12), height};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    QString text = QStringLiteral("0");

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(RequestPanel::badgeColor));
        painter.drawRoundedRect(rect(), height / 2.0, height / 2.0);
        painter.setPen(Qt::white);
        painter.setFont(badgeFont());
        painter.drawText(rect(), Qt::AlignCenter, text);
    }

private:
    // Used for both measuring and painting; a different font in one of them would make the pill's
    // width wrong for its text.
    static QFont badgeFont()
    {
        QFont font;
        font.setPixelSize(11);
        font.setWeight(QFont::DemiBold);
        return font;
    }
};

} // namespace

RequestPanel::RequestPanel(Glyph icon, const QString &title, RequestStatus status,
                           std::function<void(RequestStatus)> onOpenList, QWidget *parent)
    : QWidget(parent)
    , _status(status)
{
    // The card's content: the list fills it, the header lies over its top.
    _content = new listparts::PlacingRow([this] { placeParts(); });
    // A child of the content but in no layout: its position and size come from `placeParts`.
    _header = new QWidget(_content);
    auto *row = new QHBoxLayout(_header);
    row->setContentsMargins(10, 0, 5, 0);
    row->setSpacing(8);
    row->addWidget(
        new ZuIcon(icon, titleColor, 20, {.circleRippleVisible = false, .circleVisible = false}));
    // In a narrow panel the title's font shrinks before the badge is cut: a count of 20 000
    // reads "20000", never "00".
    _title = new ZuText(title, {.textColor = titleColor,
                                .textFontSize = 16,
                                .textFontWeight = 600,
                                .textMinFontSize = titleMinFontSize});
    row->addWidget(_title, 0, Qt::AlignVCenter);
    _badge = new CountBadge;
    _badge->setFixedHeight(CountBadge::height);
    // Fixed in both directions, so the badge keeps the width of its size hint and the title is
    // what gives way.
    _badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(_badge, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // The handler holds its own copy of `onOpenList`; with an empty function, pressing the dots
    // does nothing.
    _menu = new ZuIcon(Glyphs::moreVert, menuColor, 18,
                       {.keyboardFocus = true,
                        .onPressed =
                            [this, onOpenList] {
                                if (onOpenList)
                                    onOpenList(_status);
                            },
                        .tooltip = title});
    row->addWidget(_menu, 0, Qt::AlignVCenter);

    _card = new ZuCardContainer({.margin = QMargins(5, 5, 5, 5), .child = _content}, this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_card);
}

// Deletes the previous list before taking the new one, so the list already shown must not be
// passed again. Null just empties the panel. `_list` is a QPointer and turns null by itself if the
// list is deleted elsewhere.
void RequestPanel::setList(QWidget *list)
{
    delete _list;
    _list = list;
    if (_list) {
        // Changing the parent hides a widget, hence the explicit `show` after it.
        _list->setParent(_content);
        _list->show();
    }
    placeParts();
}

void RequestPanel::setBadgeCount(int count)
{
    _badgeCount = count;
    // The cast holds because the constructor puts nothing but a `CountBadge` in `_badge`; the
    // class is local here, so the header can only declare a QWidget.
    static_cast<CountBadge *>(_badge)->setCount(count);
}

QString RequestPanel::badgeText() const
{
    return static_cast<CountBadge *>(_badge)->text;
}

void RequestPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeParts();
}

void RequestPanel::placeParts()
{
    const QRect area = _content->rect();
    if (_list)
        _list->setGeometry(area);
    _header->setGeometry(0, 0, area.width(), headerHeight);
    // A list set later is stacked above its older siblings, so the header is raised each time or
    // it would vanish under the list.
    _header->raise();
}

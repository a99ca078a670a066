#include "app/screens/dashboard/RequestPanel.h"

#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyphs.h"

#include <QHBoxLayout>

namespace {

// The card's content: the list fills it, the header lies over its top.
class PanelContent : public QWidget
{
public:
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

} // namespace

RequestPanel::RequestPanel(Glyph icon, const QString &title, RequestStatus status,
                           std::function<void(RequestStatus)> onOpenList, QWidget *parent)
    : QWidget(parent)
    , _status(status)
{
    auto *content = new PanelContent;
    content->onResize = [this] { placeParts(); };
    _content = content;
    _header = new QWidget(_content);
    auto *row = new QHBoxLayout(_header);
    row->setContentsMargins(10, 0, 5, 0);
    row->setSpacing(8);
    row->addWidget(
        new ZuIcon(icon, titleColor, 20, {.circleRippleVisible = false, .circleVisible = false}));
    _title = new ZuText(title);
    row->addWidget(_title);
    row->addStretch(1);
    _menu = new ZuIcon(Glyphs::moreVert, menuColor, 18,
                       {.onPressed =
                            [this, onOpenList] {
                                if (onOpenList)
                                    onOpenList(_status);
                            },
                        .tooltip = title});
    row->addWidget(_menu);
    setBadgeCount(0);

    _card = new ZuCardContainer({.margin = QMargins(5, 5, 5, 5), .child = _content}, this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_card);
}

void RequestPanel::setList(QWidget *list)
{
    delete _list;
    _list = list;
    if (_list) {
        _list->setParent(_content);
        _list->show();
    }
    placeParts();
}

void RequestPanel::setBadgeCount(int count)
{
    _badgeCount = count;
    ZuText::Options options{.badgeColor = badgeColor,
                            .badgePosition = ZuBadgePosition::topEnd,
                            .badgeText = QString::number(count),
                            .badgeTextFontSize = 10,
                            .badgeTextFontWeight = 600,
                            .badgeVisible = true,
                            .margin = QMargins(0, 0, 18, 0),
                            .textColor = titleColor,
                            .textFontSize = 16,
                            .textFontWeight = 600};
    _title->setOptions(_title->text(), options);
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
    _header->raise();
}

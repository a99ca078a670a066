#include "common/desktop/frame/DesktopContainer.h"

#include "common/desktop/frame/DesktopMenuBarView.h"

#include <QVBoxLayout>

DesktopContainer::DesktopContainer(QWidget *content, std::vector<MenuEntry> menuEntries,
                                   QWidget *statusBar, QWidget *parent)
    : QWidget(parent)
    , _statusBar(statusBar)
{
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _menuBar = new DesktopMenuBarView(this);
    _column->addWidget(_menuBar);
    _column->addStretch(1); // the page's place, filled by setContent
    _column->addWidget(_statusBar);
    setMenuEntries(std::move(menuEntries));
    setContent(content);
}

void DesktopContainer::setContent(QWidget *content)
{
    if (content == _content)
        return;
    const int place = _column->indexOf(_menuBar) + 1;
    if (_content) {
        _column->removeWidget(_content);
        delete _content.data();
    } else if (QLayoutItem *spacer = _column->itemAt(place); spacer && spacer->spacerItem()) {
        delete _column->takeAt(place);
    }
    _content = content;
    if (content)
        _column->insertWidget(place, content, 1);
    else
        _column->insertStretch(place, 1);
}

void DesktopContainer::setMenuEntries(std::vector<MenuEntry> entries)
{
    _menuBar->setVisible(!entries.empty());
    _menuBar->setEntries(std::move(entries));
}

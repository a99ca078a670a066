/*
 * Runs the two overlays of a list screen, the busy indicator and the notice, and ties the grid's
 * Tab keys to the screen's focus order. buildBusyIndicator() has to come before the methods that
 * show or place an overlay, since they use the widgets it makes. The notice is placed by hand, so
 * a change of its text or of the area calls for placeNotice().
 */
#include "app/screens/list_parts/ListScreenParts.h"

#include "common/widgets/container/FocusGroup.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

namespace {
constexpr QRgb noticeColor = 0xFFC62828;
constexpr int noticeMargin = 40;
} // namespace

void ListScreenParts::buildBusyIndicator(QWidget *owner)
{
    // The leading `::` is needed: the accessor of the same name would otherwise hide the free
    // function.
    _busyIndicator = ::busyIndicator(_busy);
    _busyIndicator->setParent(owner);
    _notice = new ZuText(QString(),
                         {.multiLines = true,
                          .textAlign = ZuTextAlign::center,
                          .textColor = noticeColor,
                          .textExpanded = true,
                          .textFontSize = 14},
                         owner);
    // Hidden explicitly, so that showing the owner later does not show it too.
    _notice->hide();
}

void ListScreenParts::showNotice(const QString &text)
{
    _notice->setText(text);
    _notice->setVisible(!text.isEmpty());
    // Its height follows the text: a longer one set after the last resize would be cut.
    if (const QWidget *owner = _notice->parentWidget())
        placeNotice(owner->size());
}

void ListScreenParts::placeNotice(const QSize &area)
{
    // An area 60 wide would give 60 - 80 = -20, hence the floor of 0.
    const int width = std::max(area.width() - 2 * noticeMargin, 0);
    // heightForWidth() gives -1 when the height does not depend on the width; the size hint then
    // serves.
    const int height = _notice->heightForWidth(width) > 0 ? _notice->heightForWidth(width)
                                                          : _notice->sizeHint().height();
    _notice->setGeometry(noticeMargin, (area.height() - height) / 2, width, height);
    // Sibling widgets created after the notice would otherwise be drawn over it.
    _notice->raise();
}

bool ListScreenParts::showBusy(bool busy)
{
    if (_busy == busy)
        return false;
    _busy = busy;
    _busyIndicator->setVisible(busy);
    return true;
}

DatasListViewOptions ListScreenParts::withTabKeys(DatasListViewOptions options) const
{
    const auto leave = [grid = QPointer<DatasListView>(_grid)](bool next) {
        if (grid && grid->parentWidget())
            kit::moveFocusInGroup(grid->parentWidget(), next);
    };
    options.onTabKey = [leave] { leave(true); };
    options.onBacktabKey = [leave] { leave(false); };
    return options;
}

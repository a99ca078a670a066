#pragma once

#include "app/data/paymentrequest/RequestStatus.h"
#include "common/widgets/kit/Glyph.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class ZuCardContainer;
class ZuIcon;
class ZuText;

// One of the dashboard's three request panels: a white card holding the compact payment
// request list of its status, under a header bar 40 high laid over the list's top: the icon
// and the title (16, semi-bold, dark grey), a blue badge with the whole count of the list's
// rows at the dashboard's last refresh, and at the right three vertical dots that open the full
// list of the status.
class RequestPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int headerHeight = 40;
    static constexpr QRgb titleColor = 0xFF505050;
    static constexpr QRgb badgeColor = 0xFF2196F3;
    static constexpr QRgb menuColor = 0xFF787878;
    // The smallest the title's font becomes to leave the badge its whole count.
    static constexpr qreal titleMinFontSize = 10;

    RequestPanel(Glyph icon, const QString &title, RequestStatus status,
                 std::function<void(RequestStatus)> onOpenList, QWidget *parent = nullptr);

    RequestStatus status() const { return _status; }
    // The list shown under the header (owned by the panel from then on).
    void setList(QWidget *list);
    QWidget *list() const { return _list; }
    void setBadgeCount(int count);
    int badgeCount() const { return _badgeCount; }

    ZuText *title() const { return _title; }
    // The badge's text as shown.
    QString badgeText() const;
    QWidget *badge() const { return _badge; }
    ZuIcon *menuIcon() const { return _menu; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeParts();

    RequestStatus _status;
    int _badgeCount = 0;
    ZuCardContainer *_card = nullptr;
    QWidget *_content = nullptr;
    QPointer<QWidget> _list;
    QWidget *_header = nullptr;
    ZuText *_title = nullptr;
    QWidget *_badge = nullptr;
    ZuIcon *_menu = nullptr;
};

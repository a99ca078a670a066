#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

struct ZuTooltipOptions
{
    bool enabled = true;
};

// Gives a control the kit's tooltip look (white box, one grey shadow, small black text). The
// tooltip is attached to `target` and owned by it. An empty message, or `enabled` false, shows
// no tooltip. One tooltip window is shared by the whole application.
class ZuTooltip : public QObject
{
    Q_OBJECT
public:
    using Options = ZuTooltipOptions;

    ZuTooltip(QWidget *target, const QString &message, Options options = {});

    void setOptions(const QString &message, Options options);
    QString message() const { return _message; }
    bool isActive() const { return _options.enabled && !_message.isEmpty(); }

    // Shows the tooltip of this control now (as the pointer resting over it would).
    void show();

    // Shows `message` below `area` (in `owner`'s coordinates), or above it where there is no
    // room: for controls that paint several pointer targets in one widget.
    static void showText(QWidget *owner, const QString &message, const QRect &area);
    // The text of the tooltip on screen; empty when none is shown.
    static QString shownText();
    static void hideText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_target;
    QString _message;
    Options _options;
};

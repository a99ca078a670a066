#pragma once

#include <QObject>

#include <optional>

// Keeps the clicks of a double click that opened a dialog out of that dialog: a route remembers
// the last mouse press when it opens, and for the double-click interval after it
// (QStyleHints::mouseDoubleClickInterval, in the events' own time) its widgets get no press of
// the same button, nor that press's double click and release. So the second click of a double click
// on "Envoyer" neither closes the confirmation by its barrier nor presses the button that appeared
// under the pointer. One filter on the application, installed with the first route. UI thread only.
class OpeningClicks : public QObject
{
    Q_OBJECT
public:
    // Installs the filter (once).
    static void watch();
    struct Press
    {
        // The event's time (QInputEvent::timestamp).
        quint64 time = 0;
        Qt::MouseButton button = Qt::NoButton;
    };

    // The last mouse press seen; none before the first.
    static std::optional<Press> lastPress();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit OpeningClicks(QObject *parent);
};

#pragma once

#include <QColor>
#include <QDir>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

// Renders kit controls in given pointer states into PNG files, one file per shot.
class Gallery
{
public:
    // `focused`: the target holds the keyboard focus, given by Tab.
    enum class State { rest, hover, pressed, focused };

    struct Shot
    {
        QString name; // file name without extension
        std::function<QWidget *()> make;
        State state = State::rest;
        QSize size{}; // empty: the control's size hint
        QRgb background = 0xFFFFFFFF;
        // Where the pointer goes for hover and press; by default the control itself.
        std::function<QWidget *(QWidget *)> target;
        // Runs once the control is shown, before the picture is taken (opens a list, types).
        std::function<void(QWidget *)> prepare;
    };

    explicit Gallery(QDir output);

    void add(Shot shot);
    // Adds the shot once per state, named "<name>-rest", "<name>-hover", "<name>-pressed".
    void addStates(const QString &name, const std::function<QWidget *()> &make, QSize size = {},
                   QRgb background = 0xFFFFFFFF, std::function<QWidget *(QWidget *)> target = {});
    // Adds the shot "<name>-focused", the target holding the keyboard focus.
    void addFocused(const QString &name, const std::function<QWidget *()> &make, QSize size = {},
                    QRgb background = 0xFFFFFFFF, std::function<QWidget *(QWidget *)> target = {});

    // Renders every shot; returns the number of files written (-1 on a write failure).
    int render() const;

private:
    bool renderShot(const Shot &shot) const;

    QDir _output;
    QList<Shot> _shots;
};

// The kit's families; a new family adds its own function beside these.
void addTextShots(Gallery &gallery);
void addIconShots(Gallery &gallery);
void addCardShots(Gallery &gallery);
void addButtonShots(Gallery &gallery);
void addPaintedShots(Gallery &gallery);
void addToolbarShots(Gallery &gallery);
void addFeedbackShots(Gallery &gallery);
void addGlyphSheet(Gallery &gallery);
void addDialogShots(Gallery &gallery);
void addMenuShots(Gallery &gallery);
void addGridShots(Gallery &gallery);
void addInputShots(Gallery &gallery);
void addDateShots(Gallery &gallery);
void addChartShots(Gallery &gallery);

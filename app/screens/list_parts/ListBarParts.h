#pragma once

#include "common/desktop/modal/ModalDialogEnums.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"

#include <QMargins>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <span>

class CustomModalDialogButtons;
class ZuCardContainer;
class ZuInputText;

// The pieces the list screens (customers, invoices, payment requests, URSSAF search) build
// their header card and bottom bar from, so that the bars look and behave alike.
namespace listparts {

// The bars' grey and the segment filter's colours.
constexpr QRgb barColor = 0xFFF0F0F0;
constexpr QRgb filterBackground = 0xFFDCDCDC;
constexpr QRgb filterThumb = 0xFF2196F3;
// Space between the bar's left end and its first control.
constexpr int barPadding = 10;
// The width of a bottom bar's search box.
constexpr int searchWidth = 250;

// A row inside a card that places its controls through `place` whenever the card gives it
// its size; with `followSizeHints`, also when a control's size hint changes (a toolbar's
// rebuilt items show a moment later).
class PlacingRow : public QWidget
{
public:
    explicit PlacingRow(std::function<void()> place, bool followSizeHints = false,
                        QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::function<void()> _place;
    bool _followSizeHints = false;
};

// The flat grey card of the header row (shadow below, left out of the focus chain) and of
// the bottom bar (shadow above), `height` high, holding `child`.
ZuCardContainer *headerCard(QWidget *child, int height, QWidget *parent);
ZuCardContainer *bottomBarCard(QWidget *child, int height, QWidget *parent);

// The search box of a bottom bar, with the magnifier at its end; `name` is what screen readers
// call it (it shows no caption).
ZuInputText *searchField(const QString &name, const QString &text,
                         std::function<void(const QString &)> onChanged, QWidget *parent);

// "Annuler" / "Ok" in select mode, "Fermer" otherwise. "Ok" calls onOk; any other button ends
// the list through onEnd with `cancel` ("Annuler") or `close`.
CustomModalDialogButtons *endingButtons(bool selectDialog, std::function<void()> onOk,
                                        std::function<void(ModalDialogActionResults)> onEnd,
                                        QWidget *parent);
// "Fermer" alone.
CustomModalDialogButtons *closeButton(std::function<void()> onClose, QWidget *parent);

// One choice of a segment filter: the value it stands for and its label.
struct FilterSegment
{
    int value = 0;
    QString text;
};

// How a screen draws its segment labels: white bold when selected, `textColor` otherwise.
struct SegmentLabelLook
{
    QMargins margin;
    QRgb textColor = 0;
};

// A segment filter: its choices in order, their look and what screen readers call the group.
struct SegmentFilter
{
    std::span<const FilterSegment> segments;
    SegmentLabelLook look;
    QString name;
};

// The filter's segments with `current` shown selected.
ZuSlidingSegmentedControl::Children filterSegments(const SegmentFilter &filter, int current);
// The filter control showing `current`; onValue gets the chosen segment's value (0 when none).
ZuSlidingSegmentedControl *segmentFilter(const SegmentFilter &filter, int current,
                                         std::function<void(int)> onValue, QWidget *parent);
// The owner's rebuild of a control made by segmentFilter.
void resetSegmentFilter(ZuSlidingSegmentedControl *control, const SegmentFilter &filter,
                        int current, std::function<void(int)> onValue);

// Sets `control` at `x` in its parent row, `width` wide (its size hint's width when -1), as
// high as its size hint and centred in the row's height.
void placeInRow(QWidget *control, int x, int width = -1);
// The same, against the row's right end.
void placeAtRowEnd(QWidget *control);
// Centres `widget` at its size hint over an area of `area`, above its siblings.
void centreOver(QWidget *widget, const QSize &area);

} // namespace listparts

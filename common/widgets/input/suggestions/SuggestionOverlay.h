#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include <functional>

class QPainter;
class QRect;
class QWidget;
class SuggestionListView;
class SuggestionShadow;

// The floating list of suggestions of the auto-complete field and of the postal-code and city
// picker: a card in the top-level window of its anchor, raised over the window's content and
// placed relative to the anchor's top-left corner. It follows the anchor when the anchor or one
// of its ancestors moves, and is not shown while the anchor is hidden. Neither the card nor its
// shadow ever takes the keyboard focus: the focus stays in the field that owns the list.
//
// Rows are painted on demand (only those in view) by the owner's row painter. Owned by its
// anchor (a QObject child); its widgets go with it.
class SuggestionOverlay : public QObject
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 30;

    explicit SuggestionOverlay(QWidget *anchor);
    ~SuggestionOverlay() override;

    // Paints one row in `rect`; `highlighted` for the highlighted index.
    using RowPainter = std::function<void(QPainter &, const QRect &, int, bool)>;
    void setRowPainter(RowPainter painter);
    // What assistive technologies read: the list's name (its field's caption) and each row's
    // texts.
    using RowText = std::function<QString(int)>;
    void setRowText(RowText text) { _rowText = std::move(text); }
    QString rowText(int index) const { return _rowText ? _rowText(index) : QString(); }
    void setName(const QString &name) { _name = name; }
    const QString &name() const { return _name; }

    // The rows and the highlighted one; the list repaints.
    void setRows(int count, int highlight);
    int rowCount() const { return _count; }
    int highlight() const { return _highlight; }
    // Where the card goes: `offset` from the anchor's top-left corner, `size` (a height of 0
    // hides the card).
    void setPlacement(QPoint offset, QSize size);
    QPoint offset() const { return _offset; }
    QSize size() const { return _size; }

    // The scroll position of the list, in pixels from the first row.
    qreal scrollOffset() const;
    qreal maxScrollOffset() const;
    // Whether the list has been laid out on screen.
    bool isLaidOut() const;
    // Scrolls to `target` (clamped to the list's range) in `ms` with the ease curve.
    void animateScrollTo(qreal target, int ms);

    // The card (for hit tests and tests).
    QWidget *listWidget() const;

    // Takes the list off the screen at once and deletes the overlay once the current event is
    // over (it may be running one of the overlay's callbacks).
    void dismiss();

    // A click on a row (the row's index).
    std::function<void(int)> onRowClicked;
    // The pointer enters (true) or leaves (false) the card.
    std::function<void(bool)> onPointerInside;
    // A mouse press anywhere in the application outside the card; it still reaches its widget.
    // Watched only while set.
    std::function<void(QWidget *)> onPressOutside;
    void setWatchPressesOutside(bool on);

    // The painted look of a one-text row: white bold text on blue accent when highlighted, else
    // 0xFF141414 regular; 12 px, left-aligned, 5 of space on either side.
    static void paintTextCell(QPainter &painter, const QRect &cell, const QString &text,
                              bool highlighted);
    static void paintRowBackground(QPainter &painter, const QRect &row, bool highlighted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchAncestors();
    void place();
    // Tells assistive technologies the highlighted row while the list is shown, once for each
    // row or text; when the list goes, hands the keyboard's place back to the field.
    void tellHighlight();
    void tellFieldFocusBack();

    QPointer<QWidget> _anchor;
    QPointer<QWidget> _window;
    QPointer<SuggestionListView> _list;
    QPointer<SuggestionShadow> _shadow;
    QList<QPointer<QWidget>> _watched;
    QPoint _offset;
    QSize _size;
    int _count = 0;
    int _highlight = 0;
    bool _watchPresses = false;
    RowText _rowText;
    QString _name;
    // The row last told highlighted (-1: none) and its text.
    int _toldRow = -1;
    QString _toldText;
};

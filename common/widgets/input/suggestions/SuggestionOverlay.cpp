/*
 * Keeps a card and its shadow placed over the anchor's window and reports the highlighted row to
 * assistive technologies. The setters store state, and place() turns it into geometry and
 * visibility; the event filter runs place() again when the anchor or a watched ancestor changes.
 * The same filter is also installed on the application while presses outside are watched. The two
 * widgets are children of the window, which may delete them first, so they are held by QPointer.
 * tellHighlight() and tellFieldFocusBack() share `_toldRow`, so the focus is handed back only
 * after a row was told.
 */
#include "common/widgets/input/suggestions/SuggestionOverlay.h"

#include "common/widgets/input/suggestions/SuggestionListView.h"
#include "common/widgets/input/suggestions/SuggestionsAccessible.h"

#include "common/widgets/gfx/Shadows.h"
#include "common/widgets/kit/KitTheme.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr QRgb shadowColor = 0x32000000;
constexpr qreal shadowBlur = 6;
constexpr QPointF suggestionShadowOffset{0, 3};
constexpr QRgb highlightColor = 0xFF448AFF;
constexpr QRgb suggestionTextColor = 0xFF141414;
constexpr qreal textSize = 12;
constexpr int cellInset = 5;

// Room for the blur plus its downward shift. place() grows the card's rectangle by this margin and
// the shadow's paintEvent() shrinks it back, so both must use the same value.
int shadowMargin()
{
    return static_cast<int>(std::ceil(gfx::blurExtent(shadowBlur) + suggestionShadowOffset.y()));
}

} // namespace

// The shadow under the card: a sibling below it that lets every pointer event through.
class SuggestionShadow : public QWidget
{
public:
    explicit SuggestionShadow(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const int m = shadowMargin();
        gfx::paintBoxShadow(painter, QRectF(rect().adjusted(m, m, -m, -m)), 0, shadowColor,
                            suggestionShadowOffset, shadowBlur);
    }
};

SuggestionOverlay::SuggestionOverlay(QWidget *anchor)
    : QObject(anchor)
    , _anchor(anchor)
{
    SuggestionsAccessible::install();
    _window = anchor->window();
    _shadow = new SuggestionShadow(_window);
    _list = new SuggestionListView(this, _window);
    // Hidden explicitly, since a child that was never hidden would appear together with its window
    // when that is shown.
    _shadow->hide();
    _list->hide();
    watchAncestors();
}

SuggestionOverlay::~SuggestionOverlay()
{
    setWatchPressesOutside(false);
    // The window is their parent, not this object, so they would otherwise outlive the overlay. If
    // the window went first, the pointers are null and nothing happens.
    delete _list;
    delete _shadow;
}

void SuggestionOverlay::setRowPainter(RowPainter painter)
{
    if (_list)
        _list->_painter = std::move(painter);
}

void SuggestionOverlay::setRows(int count, int highlight)
{
    _count = std::max(0, count);
    // Stored without clamping: an index outside the rows, such as -1, matches no row when painting
    // and is not told.
    _highlight = highlight;
    if (_list) {
        _list->clampOffset();
        _list->update();
    }
    tellHighlight();
}

void SuggestionOverlay::setPlacement(QPoint offset, QSize size)
{
    _offset = offset;
    _size = size;
    place();
}

qreal SuggestionOverlay::scrollOffset() const
{
    return _list ? _list->offset() : 0;
}

qreal SuggestionOverlay::maxScrollOffset() const
{
    return _list ? _list->maxOffset() : 0;
}

bool SuggestionOverlay::isLaidOut() const
{
    return _list && _list->isVisible() && _list->height() > 0;
}

void SuggestionOverlay::animateScrollTo(qreal target, int ms)
{
    if (_list)
        _list->animateTo(target, ms);
}

QWidget *SuggestionOverlay::listWidget() const
{
    return _list;
}

void SuggestionOverlay::dismiss()
{
    setWatchPressesOutside(false);
    // Cleared before hiding, so the owner hears nothing more between here and the deferred
    // deletion.
    onRowClicked = nullptr;
    onPointerInside = nullptr;
    onPressOutside = nullptr;
    // The anchor can still move before the deletion; with an empty size place() keeps the card
    // hidden.
    _size = QSize();
    if (_list)
        _list->hide();
    if (_shadow)
        _shadow->hide();
    tellFieldFocusBack();
    deleteLater();
}

void SuggestionOverlay::setWatchPressesOutside(bool on)
{
    if (on == _watchPresses)
        return;
    _watchPresses = on;
    // A filter on the application sees the events of every object in the program, so it is
    // installed only while wanted.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void SuggestionOverlay::watchAncestors()
{
    // Rebuilt from nothing, because after a change of parent the old chain may share only part of
    // the new one. Widgets deleted meanwhile have become null.
    for (const QPointer<QWidget> &w : std::as_const(_watched))
        if (w)
            w->removeEventFilter(this);
    _watched.clear();
    for (QWidget *w = _anchor; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        _watched << w;
        // The window itself is watched but nothing above it: the card lives in the window's
        // coordinates and moves along with it.
        if (w->isWindow())
            break;
    }
}

void SuggestionOverlay::place()
{
    if (!_anchor || !_list || !_shadow)
        return;
    if (_anchor->window() != _window) {
        // The anchor moved to another window: the card follows it there.
        _window = _anchor->window();
        // setParent() hides a widget, so both depend on the show() calls further down to reappear.
        _shadow->setParent(_window);
        _list->setParent(_window);
    }
    const bool shown = _anchor->isVisible() && _size.width() > 0 && _size.height() > 0;
    if (!shown) {
        _list->hide();
        _shadow->hide();
        tellFieldFocusBack();
        return;
    }
    // An anchor at (40, 100) in the window with an offset of (0, 32) puts the card at (40, 132).
    const QPoint topLeft = _anchor->mapTo(_window, QPoint(0, 0)) + _offset;
    const QRect card(topLeft, _size);
    const int m = shadowMargin();
    _shadow->setGeometry(card.adjusted(-m, -m, m, m));
    _list->setGeometry(card);
    // Must follow setGeometry(), as the scroll range depends on the card's new height.
    _list->clampOffset();
    _shadow->show();
    _list->show();
    // Each raise() goes above all siblings, so the card has to come second to end up over its
    // shadow.
    _shadow->raise();
    _list->raise();
    _list->update();
    tellHighlight();
}

void SuggestionOverlay::tellHighlight()
{
    // Returning here leaves `_toldRow` as it was, so a highlight set while the card is hidden is
    // still told when place() shows it.
    if (!QAccessible::isActive() || !_list || !_list->isVisible() || _highlight < 0 ||
        _highlight >= _count)
        return;
    const QString text = rowText(_highlight);
    // The text is compared too, since new suggestions can put other words in the same row.
    if (_toldRow == _highlight && _toldText == text)
        return;
    const int before = std::exchange(_toldRow, _highlight);
    _toldText = text;
    if (before >= 0 && before != _highlight && before < _count) {
        // The row that lost the highlight: told unselected.
        SuggestionsAccessible::tellHighlighted(_list, before, false, false);
    }
    // The keyboard's place only while the keys are the field's (not for a list the pointer
    // opened over a field without the focus).
    const QWidget *focus = QApplication::focusWidget();
    // The focus may be on the anchor, inside it or on a widget around it. A focused window does
    // not count as the last, being an ancestor of every field it holds.
    const bool keysHere = focus && _anchor &&
                          (focus == _anchor || _anchor->isAncestorOf(focus) ||
                           (!focus->isWindow() && focus->isAncestorOf(_anchor)));
    SuggestionsAccessible::tellHighlighted(_list, _highlight, true, keysHere);
}

void SuggestionOverlay::tellFieldFocusBack()
{
    // Resetting to -1 also lets the same row be told afresh when the card next appears.
    if (std::exchange(_toldRow, -1) < 0)
        return;
    _toldText.clear();
    if (QWidget *field = QApplication::focusWidget(); field && QAccessible::isActive()) {
        QAccessibleEvent event(field, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

bool SuggestionOverlay::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (_watchPresses && onPressOutside) {
            auto *target = qobject_cast<QWidget *>(watched);
            // The application filter also sees the press delivered to the QWindow; the cast gives
            // null for it, so only widgets count.
            if (target && _list && target != _list.data() && !_list->isAncestorOf(target)) {
                // The copy keeps the function alive if it calls dismiss(), which clears the
                // member.
                const auto callback = onPressOutside;
                callback(target);
            }
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // While the application is watched, events of unrelated widgets arrive here as well, the
        // card's own among them; without the check place() would be re-entered from its own
        // setGeometry().
        if (_watched.contains(qobject_cast<QWidget *>(watched)))
            place();
        break;
    case QEvent::ParentChange:
        if (_watched.contains(qobject_cast<QWidget *>(watched))) {
            watchAncestors();
            place();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void SuggestionOverlay::paintRowBackground(QPainter &painter, const QRect &row, bool highlighted)
{
    if (highlighted)
        painter.fillRect(row, QColor::fromRgba(highlightColor));
}

void SuggestionOverlay::paintTextCell(QPainter &painter, const QRect &cell, const QString &text,
                                      bool highlighted)
{
    // The weight is chosen before measuring, because bold text is wider and has to be elided
    // sooner.
    const QFont font = kit::font(textSize, highlighted ? 700 : 400);
    const QRect area = cell.adjusted(cellInset, 0, -cellInset, 0);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(highlighted ? 0xFFFFFFFF : suggestionTextColor));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(text, Qt::ElideRight, area.width()));
}

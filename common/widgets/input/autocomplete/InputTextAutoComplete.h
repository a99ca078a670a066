#pragma once

#include "common/widgets/input/autocomplete/AutoCompleteItems.h"
#include "common/widgets/input/field/DecoratedField.h"
#include "common/widgets/kit/KeyboardPress.h"

#include <QMargins>
#include <QPointer>

#include <functional>
#include <optional>

class FieldLineEdit;
class SuggestionOverlay;
class ZuAnimatedRotation;
class ZuIcon;
class ZuText;

// Named options of `InputTextAutoComplete`.
struct InputTextAutoCompleteOptions
{
    bool editable = true;     // false: read-only drop-down (the value shown as text)
    bool focusEnabled = true; // false: never counts as focused, never reports focus
    std::optional<QRgb> iconColor;
    std::optional<QRgb> iconOverColor;
    QString inputkey;               // the key of the shown label
    std::optional<QMargins> margin; // none: 15 below; unused with the decoration `none`
    std::optional<QMargins> padding;
    std::optional<QRgb> textColor;
    std::optional<QRgb> textOverColor;
};

// A single-line field with suggestions from a list of (key, label) couples. Editable, the list
// of the labels that begin with the typed text opens under the field (above it near the
// window's bottom) while the user types, and the arrow opens the whole list; read-only, the
// value is shown as text and a click anywhere opens or closes the whole list. The keyboard
// moves the highlight (Up, Down with wrap-around, Page Up and Down by ten, Home, End) and Enter
// takes it; a click on a row takes that row; Escape and a click outside close the list.
//
// Reports: `onChanged(key, text)` on every text change while the field counts as focused (the
// key of the label equal to the whole text, else "") and on every choice (the chosen couple);
// `onFocusedChange` after each focus change. A choice writes `text` and `inputkey` back into
// the options. The list is a `SuggestionOverlay`: it never takes the keyboard focus, which stays
// in the line edit (editable) or on the field itself (read-only).
class InputTextAutoComplete : public DecoratedField
{
    Q_OBJECT
public:
    using Options = InputTextAutoCompleteOptions;
    using OnChanged = std::function<void(const QString &key, const QString &text)>;
    using OnFocusedChange = std::function<void(bool)>;

    // Rows of the list, rows shown before it scrolls, and its offset under the field's row.
    static constexpr int rowHeight = 30;
    static constexpr int maxLinesVisible = 10;
    static constexpr int listOffset = 25;
    // A read-only field whose decoration shows no focus rings its row with this much space
    // between the ring and the row, and keeps room round the row for the space and the ring.
    static constexpr int valueRingGap = 3;
    static constexpr int valueRingRoom = valueRingGap + int(kit::focusRingWidth);

    InputTextAutoComplete(InputDecorationTypes decorationType, bool error, QString errorText,
                          bool globalFocus, bool hasFocus, QString text, AutoCompleteItems items,
                          QString labelText, OnChanged onChanged, OnFocusedChange onFocusedChange,
                          Options options = {}, QWidget *parent = nullptr);
    ~InputTextAutoComplete() override;

    // The owner's rebuild.
    void setOptions(InputDecorationTypes decorationType, bool error, QString errorText,
                    bool globalFocus, bool hasFocus, QString text, AutoCompleteItems items,
                    QString labelText, OnChanged onChanged, OnFocusedChange onFocusedChange,
                    Options options = {});

    // The values as written back by the field.
    const QString &text() const { return _text; }
    bool hasFocusOption() const { return _hasFocus; }
    const Options &options() const { return _options; }
    QString currentKey() const { return _currentKey; }

    // The state of the list.
    const QList<dataCoupleDynamic> &suggestions() const { return _suggestions; }
    int highlight() const { return _highlight; }
    bool isFullList() const { return _fullList; }
    bool overlayIsVisible() const { return !_suggestions.isEmpty(); }
    SuggestionOverlay *overlay() const;
    int overlayHeight() const;
    int overlayWidth() const;
    QPoint overlayLocation() const;
    // `_getFocus`: whether the field counts as focused.
    bool focused() const;

    // The style getters of the read-only value and of the arrow.
    QRgb iconColor() const;
    QRgb textColor() const;

    // The parts: the line edit (hidden when read-only), the read-only value, the arrow.
    FieldLineEdit *editor() const { return _editor; }
    ZuText *valueText() const { return _valueText; }
    ZuIcon *arrow() const { return _arrow; }

protected:
    void build() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void frameFocusChanged(bool focused) override;
    QWidget *focusTarget() override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The suggestion engine (InputTextAutoCompleteList.cpp).
    void updateOverlay(bool fullList = false);
    void refreshOverlay();
    void removeList();
    void selectSuggestion();
    void checkMoveToIndex();
    void moveHighlight(int index);
    void paintRow(QPainter &painter, const QRect &rect, int index, bool highlighted) const;
    bool pressIsOurs(QWidget *target) const;

    // Focus and text (InputTextAutoComplete.cpp).
    void setFocusState(bool value);
    void onFocusChanged();
    void onInputFocusChanged();
    void onTextChange();
    void checkOnChanged();
    void switchList();
    void onTap();
    bool handleKey(QKeyEvent *event);
    void requestFocus();

    // Options.
    InputDecorationTypes _decorationType;
    bool _error = false;
    QString _errorText;
    bool _globalFocus = false;
    bool _hasFocus = false;
    QString _text;
    AutoCompleteItems _items;
    QString _labelText;
    OnChanged _onChanged;
    OnFocusedChange _onFocusedChange;
    Options _options;

    // State.
    bool _ownFocus = false;
    bool _changedInside = false;
    bool _selecting = false;
    bool _fullList = false;
    bool _pointerOverControl = false;
    bool _pointerOverArrow = false;
    bool _pointerOverList = false;
    bool _hoverOpen = false;
    int _highlight = 0;
    QString _currentKey;
    QList<dataCoupleDynamic> _suggestions;
    QPointer<SuggestionOverlay> _overlay;

    FieldLineEdit *_editor = nullptr;
    ZuText *_valueText = nullptr;
    ZuIcon *_arrow = nullptr;
    ZuAnimatedRotation *_arrowTurn = nullptr;
};

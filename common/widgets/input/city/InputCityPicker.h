#pragma once

#include "common/address/AddressCity.h"
#include "common/widgets/input/field/DecoratedField.h"

#include <QPointer>

#include <functional>

class FieldLineEdit;
class SuggestionOverlay;
class ZuText;

// Named options of `InputCityPicker`.
struct InputCityPickerOptions
{
    bool enabled = true;
    int flexTitle = 3; // width share of the commune against 1 for the postal code
    std::function<void()> onDoubleTap;
    bool useshortcode = false; // report the commune's short code instead of its code
};

// A postal code and a commune entered as a pair, in one decorated field "Code postal /
// Commune" with two boxes side by side. Each box completes the other from the commune list
// (a postal code brings the first commune that has it, a commune name the first of its postal
// codes) and a list of the communes whose postal code or name begins with the typed text opens
// under the field (above it near the window's bottom). Arrow keys (with wrap-around), Page
// Up/Down (by ten), Home and End move the highlight, Enter or a click takes the highlighted
// commune; Escape leaves the list as it is.
//
// Reports `onChanged(code, postcode, commune)` when a commune is taken from the list (its own
// values, also written back into the picker's options) and when the typed postal code and
// commune lead to the same commune (the first commune of the list with that postal code).
// `onFocusedChange` gets the focus flag after each change while enabled. The list never takes
// the keyboard focus; a disabled picker shows both values in grey and hands the focus on.
class InputCityPicker : public DecoratedField
{
    Q_OBJECT
public:
    using Options = InputCityPickerOptions;
    using OnChanged =
        std::function<void(const QString &code, const QString &postcode, const QString &city)>;
    using OnFocusedChange = std::function<void(bool)>;

    static constexpr int rowHeight = 30;
    static constexpr int maxLinesVisible = 10;
    static constexpr int listOffset = 25;
    // The room between the two boxes, in the field and in the list.
    static constexpr int boxGap = 21;

    InputCityPicker(QString code, bool error, QString errorText, bool hasFocus,
                    const AddressCity &cities, OnChanged onChanged, OnFocusedChange onFocusedChange,
                    QString postcode, QString city, Options options = {},
                    QWidget *parent = nullptr);
    ~InputCityPicker() override;

    // The owner's rebuild.
    void setOptions(QString code, bool error, QString errorText, bool hasFocus,
                    const AddressCity &cities, OnChanged onChanged, OnFocusedChange onFocusedChange,
                    QString postcode, QString city, Options options = {});

    // The values as written back by the picker.
    const QString &code() const { return _code; }
    const QString &postcode() const { return _postcode; }
    const QString &city() const { return _city; }
    bool hasFocusOption() const { return _hasFocus; }
    const Options &options() const { return _options; }

    // The list.
    const QList<AddressCityModel> &suggestions() const { return _suggestions; }
    int highlight() const { return _highlight; }
    SuggestionOverlay *overlay() const;
    int overlayHeight() const;
    QPoint overlayLocation() const;
    int listWidth() const { return _listWidth; }

    // The parts: the two boxes (hidden while disabled) and the two grey texts (disabled).
    FieldLineEdit *postcodeBox() const { return _postcodeBox; }
    FieldLineEdit *cityBox() const { return _cityBox; }
    ZuText *postcodeText() const { return _postcodeText; }
    ZuText *cityText() const { return _cityText; }

    // The label of the field.
    static QString decorationLabel();

protected:
    void build() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void frameFocusChanged(bool focused) override;
    QWidget *focusTarget() override;

private:
    void setFocusState(bool value);
    void onPostCodeTextChange();
    void onCityTextChange();
    void checkOnChanged();
    void onTap();
    bool handleKey(FieldLineEdit *box, QKeyEvent *event);

    // The list (InputCityPickerList.cpp).
    void updateOverlay();
    void refreshOverlay();
    void removeList();
    void selectSuggestion();
    void checkMoveToIndex();
    void moveHighlight(int index);
    void paintRow(QPainter &painter, const QRect &rect, int index, bool highlighted) const;
    QString firstPostcodeOfTitle(const QString &title) const;

    // Options.
    QString _code;
    bool _error = false;
    QString _errorText;
    bool _hasFocus = false;
    AddressCity _cities;
    OnChanged _onChanged;
    OnFocusedChange _onFocusedChange;
    QString _postcode;
    QString _city;
    Options _options;

    // State.
    bool _changed = false;
    bool _lastEnabled = true;
    bool _selecting = false;
    bool _pointerOverList = false;
    int _highlight = 0;
    int _listWidth = 0;
    QList<AddressCityModel> _suggestions;
    QPointer<SuggestionOverlay> _overlay;

    FieldLineEdit *_postcodeBox = nullptr;
    FieldLineEdit *_cityBox = nullptr;
    ZuText *_postcodeText = nullptr;
    ZuText *_cityText = nullptr;
    QWidget *_separator = nullptr;
};

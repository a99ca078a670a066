#pragma once

#include "common/core/lists/KeyValueList.h"
#include "common/widgets/input/autocomplete/AutoCompleteItems.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class InputTextAutoComplete;

// The picker's kind: always `none`, read by nothing.
enum class EnumerationPickerTypes { none };
QString enumText(EnumerationPickerTypes value);

struct SelectEnumerationPickerOptions
{
    // (key, label) couples; used when `values` is not given.
    std::optional<KeyValueList> keyValues;
    // Numbers shown as their decimal text; a repeated number is shown once.
    std::optional<QList<double>> values;
    // Sort `values` ascending first.
    bool sortValues = true;
    EnumerationPickerTypes type = EnumerationPickerTypes::none;
};

// A read-only drop-down over numbered choices: it shows the label of its current value in the
// auto-complete field's read-only mode (no decoration, no focus of its own) and reports the
// number of the item the user takes, when it differs from the current one.
class SelectEnumerationPicker : public QWidget
{
    Q_OBJECT
public:
    using Options = SelectEnumerationPickerOptions;
    using OnChanged = std::function<void(double)>;

    static constexpr QRgb arrowColor = 0x8A000000;
    static constexpr QRgb overColor = 0xFF2196F3;
    static constexpr QRgb valueColor = 0xFF464646;

    SelectEnumerationPicker(double value, OnChanged onChanged, Options options = {},
                            QWidget *parent = nullptr);
    ~SelectEnumerationPicker() override;

    void setOptions(double value, OnChanged onChanged, Options options);

    double value() const { return _value; }
    const AutoCompleteItems &items() const { return _items; }
    // The label shown for the current value ("" when no item holds it).
    QString currentLabel() const;
    InputTextAutoComplete *field() const { return _field; }

    // The decimal text of a number (2024, 1.5).
    static QString formatString(double value);

private:
    void updateItems();
    void rebuild();

    double _value = 0;
    OnChanged _onChanged;
    Options _options;
    AutoCompleteItems _items;
    InputTextAutoComplete *_field = nullptr;
};

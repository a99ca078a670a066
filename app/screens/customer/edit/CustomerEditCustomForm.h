#pragma once

#include "app/data/customer/CustomerModel.h"
#include "common/core/lists/FlagLists.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class CustomerEdit;
class InputCityPicker;
class QVBoxLayout;
class ZuInputComboText;
class ZuInputDateDesktopPicker;
class ZuInputText;

// The body of the customer dialog: twenty inputs in seven rows (identity, birth, contact,
// street, complement, commune, bank). Each input shows its value from the edited customer,
// writes every change into it at once and hands it to `onDataChanged`; the owner stores it and
// asks for a rebuild (Pages::rebuildAllChildren), which makes the form read the customer of
// `edit` again. A field shows its error text only while its flag in `edit->errorFlags` is set,
// the text following the current value.
//
// The focus is the form's: at most one name of `focusList` is true, the field that has or gets
// the keyboard focus; it starts on "civility", or on "phone" for a registered customer, whose
// seven identity fields are then disabled until a double click unlocks the one clicked.
class CustomerEditCustomForm : public QWidget
{
    Q_OBJECT
public:
    using OnDataChanged = std::function<void(const CustomerModel &)>;

    // The seven identity fields locked for a registered customer.
    static const QStringList &identityFields();

    CustomerEditCustomForm(std::shared_ptr<CustomerEdit> edit, OnDataChanged onDataChanged,
                           QWidget *parent = nullptr);
    ~CustomerEditCustomForm() override;

    // The customer as the form last read or edited it.
    const CustomerModel &model() const { return _model; }
    const FocusDataList &focusList() const { return _focusList; }
    bool isUnlocked(const QString &name) const { return _unlocked.contains(name); }
    // Whether the field `name` takes input now.
    bool fieldEnabled(const QString &name) const;
    // Gives the focus flag to the first flagged field in the Tab order (none: nothing moves).
    void focusFirstError();
    // Ends a date being typed, as leaving the field does: OK takes no focus.
    void finishTyping();

    // The controls by field name; null for a name of another kind.
    QWidget *field(const QString &name) const { return _fields.value(name); }
    ZuInputText *textField(const QString &name) const;
    ZuInputComboText *comboField(const QString &name) const;
    ZuInputDateDesktopPicker *dateOfBirthField() const { return _dateOfBirth; }
    InputCityPicker *cityOfBirthField() const { return _cityOfBirth; }
    InputCityPicker *addressCityField() const { return _addressCity; }

protected:
    bool event(QEvent *event) override;

private:
    struct TextField;
    struct ComboField;

    void editForm();
    void rebuild();
    void onChanged();
    void setFocusFlag(const QString &name, bool value);
    void unlock(const QString &name);
    bool flagged(const QString &name) const;
    QString errorTextOf(const QString &name) const;

    // Builders of the controls (CustomerEditFields.cpp).
    ZuInputText *inputText(const TextField &text);
    void rebuildText(const TextField &text);
    ZuInputComboText *inputCombo(const ComboField &combo);
    void rebuildCombo(const ComboField &combo);
    ZuInputDateDesktopPicker *inputDateOfBirth();
    void rebuildDateOfBirth();
    InputCityPicker *inputCityOfBirth();
    void rebuildCityOfBirth();
    InputCityPicker *inputAddressCity();
    void rebuildAddressCity();

    static const QList<TextField> &textFields();
    QList<ComboField> comboFields() const;

    std::shared_ptr<CustomerEdit> _edit;
    OnDataChanged _onDataChanged;
    CustomerModel _model;
    bool _firstBuild = true;
    FocusDataList _focusList;
    QSet<QString> _unlocked;
    QHash<QString, QWidget *> _fields;
    ZuInputDateDesktopPicker *_dateOfBirth = nullptr;
    InputCityPicker *_cityOfBirth = nullptr;
    InputCityPicker *_addressCity = nullptr;
    // The controls in their Tab order, row by row.
    QList<QWidget *> _tabOrder;
    bool _tabOrderShown = false;
};

// The controls of the customer form: what each shows, what a change writes into the customer,
// when it is enabled and which error text it shows.

#include "app/screens/customer/edit/CustomerEditCustomForm.h"
#include "app/screens/customer/edit/CustomerEditFieldKinds.h"

#include "app/data/settings/SettingData.h"
#include "app/screens/customer/edit/CustomerEdit.h"
#include "common/core/globals/globalVar.h"
#include "common/widgets/calendar/Today.h"
#include "common/widgets/input/city/InputCityPicker.h"
#include "common/widgets/input/combo/ZuInputComboText.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/text/InnerBlanksFormatter.h"
#include "common/widgets/input/text/ZuInputText.h"

namespace {

constexpr auto decoration = InputDecorationTypes::desktopsmall;
// These two texts are the choices offered for the civility and also what a choice is compared with
// when its code is written, so both uses must share the same constants.
const QString madam = QStringLiteral("Madame");
const QString sir = QStringLiteral("Monsieur");
// The commune takes three shares of the birth place's two boxes (not four): the postal code
// box then shows its hint "Code postal" whole.
constexpr int birthCommuneShare = 3;

} // namespace

// The member pointer in each entry lets one builder and one rebuild function serve all the text
// inputs. A new entry also needs a place in the rows of editForm(), otherwise its control is
// created without a position or a Tab stop, and its name belongs in CustomerEdit::fieldNames(),
// which seeds the focus list.
const QList<CustomerEditCustomForm::TextField> &CustomerEditCustomForm::textFields()
{
    using C = CustomerModel;
    // The last two values are positional: updateOnUnFocused, then personName. The three names
    // therefore read "false, true", phone and email set only the first, and the other entries
    // leave both false.
    static const QList<TextField> fields{
        {QStringLiteral("lastname"), QStringLiteral("Nom de naissance"), &C::LastName, false, true},
        {QStringLiteral("usename"), QStringLiteral("Nom d'usage"), &C::UseName, false, true},
        {QStringLiteral("firstname"), QStringLiteral("Tous les prénoms"), &C::FirstName, false,
         true},
        {QStringLiteral("phone"), QStringLiteral("Téléphone portable"), &C::Phone, true},
        {QStringLiteral("email"), QStringLiteral("Courriel (email)"), &C::Email, true},
        {QStringLiteral("addressno"), QStringLiteral("Numéro"), &C::AddressNo},
        {QStringLiteral("address"), QStringLiteral("Libellé de voie"), &C::Address},
        {QStringLiteral("addresscomplement"), QStringLiteral("Complément au libellé de voie"),
         &C::AddressComplement},
        {QStringLiteral("addressname"), QStringLiteral("Lieu-dit"), &C::AddressName},
        {QStringLiteral("bankholder"),
         QStringLiteral("Titulaire du compte (civilité, nom et prénom)"), &C::BankHolder},
        {QStringLiteral("bankiban"), QStringLiteral("Numéro IBAN"), &C::BankIBAN},
        {QStringLiteral("bankbic"), QStringLiteral("Code BIC"), &C::BankBIC}};
    return fields;
}

// Built anew at each call, because the text shown depends on the current codes in `_model`. The
// caller's list is temporary, so whatever a control's callback needs later must be copied out of
// it.
QList<CustomerEditCustomForm::ComboField> CustomerEditCustomForm::comboFields() const
{
    const CustomerEdit &edit = *_edit;
    // Label and code of a reference list: the label chosen, its code (empty when none).
    const auto coded = [](QString CustomerModel::*label, QString CustomerModel::*code,
                          const KeyValueList &list) {
        // The list is captured by reference and used when the user makes a choice, possibly long
        // after this call. It has to outlive the combo's callback, which is why it is a member of
        // the CustomerEdit that the form keeps alive through `_edit`.
        return [label, code, &list](CustomerModel &c, const QString &text) {
            c.*label = text;
            c.*code = list.key(text);
        };
    };
    // The coded combos show the text found for the stored code, not the stored label, so the code
    // decides when the two differ. Repeat index and street type pass false for sorting, unlike the
    // civility and the two countries.
    return {
        {QStringLiteral("civility"),
         QStringLiteral("Civilité"),
         {madam, sir},
         true,
         _model.CivilityCode == 2 ? madam : sir,
         [](CustomerModel &c, const QString &text) {
             // Mirrors the test that picks the text shown: "Madame" writes 2, and 2 shows "Madame"
             // at the next rebuild; the other choice writes 1, which shows "Monsieur".
             c.CivilityCode = text == madam ? 2 : 1;
             c.Civility = text;
         }},
        {QStringLiteral("countryofbirth"), QStringLiteral("Pays de naissance"),
         edit.countryList.values(), true, edit.countryList.value(_model.CountryCodeOfBirth),
         coded(&CustomerModel::CountryOfBirth, &CustomerModel::CountryCodeOfBirth,
               edit.countryList)},
        {QStringLiteral("addressrepeatindex"),
         QStringLiteral("Indice (Bis, Ter, Quatter, Quinquiès)"), edit.repeatIndexList.values(),
         false, edit.repeatIndexList.value(_model.AddressRepeatIndexCode),
         coded(&CustomerModel::AddressRepeatIndex, &CustomerModel::AddressRepeatIndexCode,
               edit.repeatIndexList)},
        {QStringLiteral("addresstype"), QStringLiteral("Type de voie"),
         edit.addressTypeList.values(), false, edit.addressTypeList.value(_model.AddressTypeCode),
         coded(&CustomerModel::AddressType, &CustomerModel::AddressTypeCode, edit.addressTypeList)},
        {QStringLiteral("addresscountry"), QStringLiteral("Pays"), edit.countryList.values(), true,
         edit.countryList.value(_model.CountryCode),
         coded(&CustomerModel::Country, &CustomerModel::CountryCode, edit.countryList)}};
}

ZuInputText *CustomerEditCustomForm::textField(const QString &name) const
{
    return qobject_cast<ZuInputText *>(_fields.value(name));
}

ZuInputComboText *CustomerEditCustomForm::comboField(const QString &name) const
{
    return qobject_cast<ZuInputComboText *>(_fields.value(name));
}

// Only the label is given here; the value, the callbacks and the error state arrive with the first
// rebuildText(). The form is the parent and so owns the control.
ZuInputText *CustomerEditCustomForm::inputText(const TextField &text)
{
    return new ZuInputText(decoration, {}, {}, {.labelText = text.label}, this);
}

// The control must already be in `_fields` under this name and be a ZuInputText, since the lookup
// result is used unchecked.
void CustomerEditCustomForm::rebuildText(const TextField &text)
{
    const QString name = text.name;
    const auto member = text.member;
    // The options are computed afresh at each rebuild, so a field just unlocked or flagged changes
    // state without a new control. The callbacks capture the name and member pointer by value and
    // reach the customer through `this`.
    textField(name)->setOptions(
        decoration, _model.*member,
        [this, member](const QString &value) {
            // The copy is updated first because onChanged() hands the whole customer to the owner:
            // a new IBAN is in `_model.BankIBAN` before the callback sees it.
            _model.*member = value;
            onChanged();
        },
        {.enabled = fieldEnabled(name),
         .error = flagged(name),
         .errorText = errorTextOf(name),
         .globalFocus = true,
         .hasFocus = _focusList.get(name),
         .inputFormatters = text.personName ? TextInputFormatters{InnerBlanksFormatter::shared()}
                                            : TextInputFormatters{},
         .labelText = text.label,
         .onDoubleTap = [this, name] { unlock(name); },
         .onFocusedChange = [this, name](bool focused) { setFocusFlag(name, focused); },
         // Blanks and line ends pasted or typed around a value are never sent.
         .trimmed = true,
         .updateOnUnFocused = text.updateOnUnFocused});
}

ZuInputComboText *CustomerEditCustomForm::inputCombo(const ComboField &combo)
{
    return new ZuInputComboText(false, combo.shown, combo.items, combo.label, {}, {},
                                {.sort = combo.sort}, this);
}

void CustomerEditCustomForm::rebuildCombo(const ComboField &combo)
{
    const QString name = combo.name;
    // Copied because `combo` belongs to the temporary list made by comboFields(), which is gone by
    // the time the user picks an entry.
    const auto write = combo.write;
    comboField(name)->setOptions(
        _focusList.get(name), combo.shown, combo.items, combo.label,
        [this, write](const QString &text) {
            // Label and code are both written before onChanged(), so the owner receives a customer
            // in which they belong to the same choice.
            write(_model, text);
            onChanged();
        },
        [this, name](bool focused) { setFocusFlag(name, focused); },
        {.enabled = fieldEnabled(name),
         .error = flagged(name),
         .errorText = errorTextOf(name),
         .onDoubleTap = [this, name] { unlock(name); },
         .sort = combo.sort});
}

// Reads the user interface settings through `setting::data` without a null check, so the settings
// must be loaded before the form is constructed.
ZuInputDateDesktopPicker *CustomerEditCustomForm::inputDateOfBirth()
{
    const settingUserInterfaceData &ui = setting::data->userInterface;
    return new ZuInputDateDesktopPicker(decoration, ui.canenterkeyboarddate, true, false, {}, true,
                                        false, Today::now(), QStringLiteral("Date de naissance"),
                                        {}, {}, {}, ui.datepickercalendartype, {}, this);
}

void CustomerEditCustomForm::rebuildDateOfBirth()
{
    const QString name = QStringLiteral("dateofbirth");
    const settingUserInterfaceData &ui = setting::data->userInterface;
    // Without a birth date the picker is given today as its date, while `_model.DateOfBirth` stays
    // empty until the date callback below writes one.
    _dateOfBirth->setOptions(
        decoration, ui.canenterkeyboarddate, fieldEnabled(name), flagged(name), errorTextOf(name),
        true, _focusList.get(name), _model.DateOfBirth.value_or(Today::now()),
        QStringLiteral("Date de naissance"),
        [this](YearPeriods period) {
            // The calendar type is a user setting, not part of the customer, hence no onChanged()
            // here. When the last type is to be remembered, it is stored, saved at once, and
            // handed back to the picker by the rebuild; otherwise the setting keeps its value and
            // later rebuilds pass that one again.
            settingUserInterfaceData &settings = setting::data->userInterface;
            if (!settings.useLastdatepickercalendartype)
                return;
            settings.datepickercalendartype = period;
            settings.save(globalVar::userfileId);
            rebuild();
        },
        [this](const QDateTime &date) {
            _model.DateOfBirth = date;
            onChanged();
        },
        [this, name](bool focused) { setFocusFlag(name, focused); }, ui.datepickercalendartype,
        {.onDoubleTap = [this, name] { unlock(name); }});
}

// The share and the short code option are the same as in rebuildCityOfBirth(); keep the two calls
// in step so that the first rebuild does not alter the layout of the boxes.
InputCityPicker *CustomerEditCustomForm::inputCityOfBirth()
{
    return new InputCityPicker({}, false, {}, false, _edit->cityList, {}, {}, {}, {},
                               {.flexTitle = birthCommuneShare, .useshortcode = true}, this);
}

void CustomerEditCustomForm::rebuildCityOfBirth()
{
    const QString name = QStringLiteral("cityofbirth");
    _cityOfBirth->setOptions(
        _model.CityCodeOfBirth, flagged(name), errorTextOf(name), _focusList.get(name),
        _edit->cityList,
        [this](const QString &code, const QString &postcode, const QString &city) {
            // A choice replaces code, postal code and name together, so the customer never reaches
            // the owner with parts of two communes.
            _model.CityCodeOfBirth = code;
            _model.CityPostCodeOfBirth = postcode;
            _model.CityOfBirth = city;
            // The department is derived from the postal code just chosen, through the city list,
            // and is rewritten with each choice so that none is left over from the previous
            // commune.
            _model.DepartmentCodeOfBirth = _edit->cityList.departmentcodeOfPostcode(postcode);
            onChanged();
        },
        [this, name](bool focused) { setFocusFlag(name, focused); }, _model.CityPostCodeOfBirth,
        _model.CityOfBirth,
        {.enabled = fieldEnabled(name),
         .flexTitle = birthCommuneShare,
         .onDoubleTap = [this, name] { unlock(name); },
         .useshortcode = true});
}

InputCityPicker *CustomerEditCustomForm::inputAddressCity()
{
    return new InputCityPicker({}, false, {}, false, _edit->cityList, {}, {}, {}, {}, {}, this);
}

void CustomerEditCustomForm::rebuildAddressCity()
{
    const QString name = QStringLiteral("addresscity");
    // No enabled state or double click is passed, unlike for the birth place: "addresscity" is not
    // an identity field, so it is never locked and has nothing to unlock.
    _addressCity->setOptions(
        _model.CityCode, flagged(name), errorTextOf(name), _focusList.get(name), _edit->cityList,
        [this](const QString &code, const QString &postcode, const QString &city) {
            // Writes the three address fields only; the department is kept for the birth place
            // alone.
            _model.CityCode = code;
            _model.PostCode = postcode;
            _model.City = city;
            onChanged();
        },
        [this, name](bool focused) { setFocusFlag(name, focused); }, _model.PostCode, _model.City,
        {});
}

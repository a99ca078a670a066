// The customer dialog on its own: what it shows, the locked identity of a registered customer,
// the check in registration mode, and what it hands back.

#include "app/data/customer/CustomerHelper.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/customer/edit/CustomerEditCustomForm.h"
#include "app/screens/customer/edit/ShowCustomerEdit.h"
#include "app/screens/json_viewer/JsonDatasCustomForm.h"
#include "app/screens/json_viewer/JsonDatasText.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/DialogCloseCross.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/calendar/DateCalendarPickerReturn.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/input/city/InputCityPicker.h"
#include "common/widgets/input/combo/ZuComboText.h"
#include "common/widgets/input/combo/ZuInputComboText.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "common/widgets/menu/ZuWidgetMenu.h"
#include "tests/screens/customer/CustomerScreenTest.h"
#include "tests/support/PersonTyping.h"
#include "tests/support/ToldFocus.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = ModalDialogActionResults;

// Tells whether the window registry holds the dialog as open. Both conditions are needed: a
// negative index means there is no entry, and an entry that exists may be marked closed.
bool editEntryOpen()
{
    const WindowsManager &registry = WindowsManager::instance();
    const int index = registry.indexOf(QStringLiteral("customer_edit"));
    return index >= 0 && registry.entries()[index].isOpen;
}

// Runs the real dialog from opening to result. open() starts it and returns while it is still
// waiting, the test then acts on the form, and closing the dialog fills `result`.
class CustomerEditDialogTest : public CustomerScreenTest
{
protected:
    // Gives the form once it is on screen. The pointer is of use only while that dialog is open; a
    // test that opens several takes a new one each time.
    CustomerEditCustomForm *open(std::optional<CustomerModel> customer,
                                 std::optional<QuarvoComptaCustomerModel> qvoDatas,
                                 bool registration)
    {
        // The task stays pending until the dialog closes, and its continuation writes into this
        // fixture, so it is kept in a member instead of being dropped here.
        tasks.push_back(ShowCustomerEdit(&mainWindow(), std::move(customer), std::move(qvoDatas),
                                         {.isRegistration = registration})
                            .then([this](ModalDialogReturn r) { result = r; }));
        auto *form = topBody<CustomerEditCustomForm>();
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_NE(form, nullptr);
        activateTopRoute();
        settle();
        return form;
    }
    static void press(R button)
    {
        // Acts on the topmost frame, so the same call closes the JSON viewer when it lies over the
        // customer dialog.
        click(topFrame()->buttonsRow()->button(button));
        settle();
    }
    // The error line the field shows ("" when none).
    static QString shownError(CustomerEditCustomForm *form, const QString &name)
    {
        // Lets pending updates of the form finish, so that the error read is the current one.
        settle();
        // Stays null when the field is of another kind. For a combo, the decoration is read from
        // the inner widget, below. The "?" returned for a field not found cannot be mistaken for
        // "", a field without error.
        const DecoratedField *field = qobject_cast<DecoratedField *>(form->field(name));
        if (ZuInputComboText *combo = form->comboField(name))
            field = combo->combo();
        return field ? field->decoration().errorText.value_or(QString()) : QString("?");
    }

    // Empty as long as no dialog has closed, which is how the tests see that a refused OK kept it
    // open. It keeps its last value, so it must be reset before being used that way again.
    std::optional<ModalDialogReturn> result;
    // Declared after `result`, hence destroyed before it: the tasks are gone before the value they
    // write to.
    std::vector<QCoro::Task<>> tasks;
};

TEST_F(CustomerEditDialogTest, aRegisteredCustomerOpensWithItsIdentityLocked)
{
    CustomerModel registered = validCustomer();
    // This id is the only difference from the valid customer that other tests open with their
    // fields editable; it is what locks the identity.
    registered.AtpIdClient = "urssaf-1";
    CustomerEditCustomForm *form = open(registered, std::nullopt, true);
    EXPECT_TRUE(editEntryOpen());
    EXPECT_EQ(topFrame()->options().title,
              "Inscription d'un client au service Tiers de Prestation");

    // The list covers the identity as a whole; the checks after it read the option on the widgets
    // themselves, one for each kind: text, combo, date and commune.
    for (const QString &name : CustomerEditCustomForm::identityFields())
        EXPECT_FALSE(form->fieldEnabled(name)) << name.toStdString();
    EXPECT_FALSE(form->textField("lastname")->options().enabled);
    EXPECT_FALSE(form->comboField("civility")->options().enabled);
    EXPECT_FALSE(form->dateOfBirthField()->enabledOption());
    EXPECT_FALSE(form->cityOfBirthField()->options().enabled);
    EXPECT_TRUE(form->textField("email")->options().enabled);
    // Checks both the form's own record of the focus and the widget that Qt gives the keyboard to.
    // With the identity locked, the phone comes first.
    EXPECT_TRUE(form->focusList().get("phone"));
    EXPECT_EQ(QApplication::focusWidget(), form->textField("phone")->editor());

    // A double click unlocks the field clicked, and only that one.
    ZuInputText *lastName = form->textField("lastname");
    // The double click is sent to the whole field, at its centre, while it is still disabled. The
    // same pointer is read again afterwards, so unlocking must keep the widget.
    QTest::mouseDClick(lastName, Qt::LeftButton, {}, lastName->rect().center());
    settle();
    EXPECT_TRUE(form->isUnlocked("lastname"));
    EXPECT_TRUE(lastName->options().enabled);
    EXPECT_TRUE(form->focusList().get("lastname"));
    EXPECT_FALSE(form->focusList().get("phone"));
    EXPECT_FALSE(form->textField("usename")->options().enabled);
    EXPECT_FALSE(form->isUnlocked("usename"));

    press(R::cancel);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->result, R::cancel);
    // Cancelling carries no customer, even though the form was filled.
    EXPECT_FALSE(result->customer);
    EXPECT_FALSE(editEntryOpen());
}

TEST_F(CustomerEditDialogTest, registrationOkKeepsTheDialogOpenUntilTheDataPass)
{
    QuarvoComptaCustomerModel accounting;
    accounting.Id = 77;
    accounting.Civility = "MME";
    accounting.Name = "Durand";
    accounting.ForeName = "Marie";
    // One line of accounting address is split over several fields: "rue" becomes the street type
    // "Rue" and "de la Paix" the street.
    accounting.Address1 = "12 rue de la Paix";
    accounting.PostCode = "75011";
    // The blanks are removed on the way into the form, since the check refuses a phone number that
    // contains them.
    accounting.Phone1 = "06 12 34 56 78";
    CustomerEditCustomForm *form = open(std::nullopt, accounting, true);
    EXPECT_TRUE(form->focusList().get("civility"));
    EXPECT_EQ(form->comboField("civility")->text(), "Madame");
    EXPECT_EQ(form->textField("lastname")->value(), "Durand");
    EXPECT_EQ(form->textField("phone")->value(), "0612345678");
    EXPECT_EQ(form->textField("address")->value(), "de la Paix");
    EXPECT_EQ(form->comboField("addresstype")->text(), "Rue");
    EXPECT_EQ(form->addressCityField()->postcode(), "75011");
    EXPECT_EQ(form->comboField("addresscountry")->text(), "FRANCE");
    // The e-mail is already empty, but no error is shown before the first OK.
    EXPECT_EQ(shownError(form, "email"), "");

    press(R::ok);
    // A page that can still be popped means that the dialog has not gone; the empty result
    // confirms it.
    EXPECT_TRUE(Pages::canPop()) << "the dialog stays open";
    EXPECT_FALSE(result);
    EXPECT_EQ(shownError(form, "email"), "Donnée obligatoire");
    EXPECT_EQ(shownError(form, "bankiban"), "Donnée obligatoire");
    // Fields filled correctly from the accounting data stay without error: the refused OK marks
    // only those that fail.
    EXPECT_EQ(shownError(form, "lastname"), "");
    EXPECT_EQ(shownError(form, "dateofbirth"), "Date incorrecte") << "born today";
    EXPECT_EQ(shownError(form, "cityofbirth"), "Donnée obligatoire");
    EXPECT_EQ(shownError(form, "addresstype"), "");
    EXPECT_EQ(shownError(form, "addresscity"), "");

    // The error text follows the value typed: still wrong, each tells its own error.
    type(form->textField("email"), "marie@");
    type(form->textField("bankiban"), "FR76");
    // No second OK is needed: the text goes from "Donnée obligatoire" to "Saisie incorrecte" as
    // soon as the field holds something.
    EXPECT_EQ(shownError(form, "bankiban"), "Saisie incorrecte");

    // OK with invalid data, then the close icon: ok without customer.
    pressCross();
    ASSERT_TRUE(result);
    // The result repeats the OK that was refused, so a caller must look at the customer and not
    // only at the button before using the data.
    EXPECT_EQ(result->result, R::ok);
    EXPECT_FALSE(result->customer);
    EXPECT_FALSE(editEntryOpen());
}

// A keyboard user's walk, as a screen reader hears it: the registration opens on "Civilité"
// every time; a refused OK takes the keyboard to the first field in error, whose focus event
// carries the error; an error corrected has left the field before the keyboard comes back.
TEST_F(CustomerEditDialogTest, theKeyboardWalkIsToldWithTheErrors)
{
    QuarvoComptaCustomerModel accounting;
    accounting.Id = 77;
    accounting.Name = "Durand";
    accounting.ForeName = "Marie";
    // Records the focus events as they are announced, with the name and the description that go
    // with each.
    ToldFocus told;
    // Opened three times because the focus could be right on the first opening and wrong on a
    // later one.
    for (int opening = 0; opening < 3; ++opening) {
        SCOPED_TRACE(opening);
        CustomerEditCustomForm *form = open(std::nullopt, accounting, true);
        QWidget *civility = form->comboField("civility")->combo()->anchor();
        EXPECT_EQ(QApplication::focusWidget(), civility);
        // An ASSERT, as the value is dereferenced on the next lines.
        ASSERT_TRUE(told.last());
        EXPECT_EQ(told.last()->object, civility);
        EXPECT_EQ(told.last()->name, QStringLiteral("Civilité"));
        press(R::cancel);
    }
    // Still holds the cancel of the last opening; without the reset, the check that the refused OK
    // gave no result would fail.
    result.reset();

    CustomerEditCustomForm *form = open(std::nullopt, accounting, true);
    // From here on, the last event can only come from the OK or from what follows it.
    told.clear();
    press(R::ok);
    EXPECT_FALSE(result);
    // Born today: the birth date is the first field in error in the Tab order.
    ASSERT_TRUE(told.last());
    // The date field is made of several widgets, so the keyboard may be on the field itself or on
    // one of its children.
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && (focus == form->dateOfBirthField() ||
                          form->dateOfBirthField()->isAncestorOf(focus)));
    EXPECT_EQ(told.last()->object, focus);
    EXPECT_EQ(told.last()->description, QStringLiteral("Date incorrecte"));

    // The e-mail, wrong, then typed right and left: told without its error when come back to.
    FieldLineEdit *email = form->textField("email")->editor();
    told.clear();
    click(email, email->rect().center());
    settle();
    ASSERT_TRUE(told.last());
    EXPECT_EQ(told.last()->object, email);
    // The e-mail was left empty when OK was refused, so its error is read out as the description
    // on arrival.
    EXPECT_EQ(told.last()->description, QStringLiteral("Donnée obligatoire"));
    QTest::keyClicks(email, QStringLiteral("marie@example.fr"));
    QTest::keyClick(email, Qt::Key_Tab);
    settle();
    told.clear();
    // Sent to whichever widget the Tab has reached; going back must announce the e-mail again, now
    // with an empty description.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    settle();
    ASSERT_TRUE(told.last());
    EXPECT_EQ(told.last()->object, email);
    EXPECT_EQ(told.last()->description, QString());
    press(R::cancel);
}

TEST_F(CustomerEditDialogTest, okHandsBackTheCustomerAsTyped)
{
    CustomerEditCustomForm *form = open(validCustomer(), std::nullopt, true);
    type(form->textField("usename"), "Dupont");
    type(form->textField("email"), "marie.dupont@example.fr");
    press(R::ok);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->result, R::ok);
    ASSERT_TRUE(result->customer);
    EXPECT_EQ(result->customer->UseName, "Dupont");
    EXPECT_EQ(result->customer->Email, "marie.dupont@example.fr");
    // A field that was not touched comes back with the value it was opened with.
    EXPECT_EQ(result->customer->LastName, "Durand");
    EXPECT_EQ(localCustomerCount(), 0) << "the dialog stores nothing";
}

TEST_F(CustomerEditDialogTest, editModeHandsBackEvenAnEmptyCustomer)
{
    CustomerModel empty = validCustomer();
    // Loops over pointers to members to empty five texts that the registration would refuse when
    // empty.
    for (QString CustomerModel::*text :
         {&CustomerModel::LastName, &CustomerModel::UseName, &CustomerModel::Phone,
          &CustomerModel::Email, &CustomerModel::BankIBAN})
        empty.*text = QString();
    empty.FirstName = "Marie";
    // Same dialog without the registration: its OK hands back the emptied fields instead of
    // marking them.
    open(empty, std::nullopt, false);
    press(R::ok);
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->customer);
    EXPECT_EQ(result->customer->LastName, "");
    EXPECT_EQ(result->customer->FirstName, "Marie");
}

} // namespace

namespace {

TEST_F(CustomerEditDialogTest, aPeriodChosenInTheCalendarIsKeptOnlyWhenTheSettingAsksForIt)
{
    // Replaces the calendar window by an answer given at once: OK, the period "year" and the date
    // unchanged. The hook is static and therefore shared with the other tests.
    ZuInputDateDesktopPicker::setCalendarOpener(
        [](QWidget *, QDateTime date, YearPeriods) -> QCoro::Task<DateCalendarPickerReturn> {
            co_return DateCalendarPickerReturn{R::ok, YearPeriods::year, date};
        });
    for (const bool keep : {false, true}) {
        // Set again on each pass, as the pass that keeps the choice ends with "year" in memory.
        setting::data->userInterface.datepickercalendartype = YearPeriods::semester;
        setting::data->userInterface.useLastdatepickercalendartype = keep;
        CustomerEditCustomForm *form = open(validCustomer(), std::nullopt, false);
        tap(form->dateOfBirthField()->calendarButton());
        EXPECT_EQ(setting::data->userInterface.datepickercalendartype,
                  keep ? YearPeriods::year : YearPeriods::semester);
        // Loaded into a separate object, to see what was really stored and not only what changed
        // in memory.
        SettingData stored;
        stored.load();
        EXPECT_EQ(stored.userInterface.datepickercalendartype,
                  keep ? YearPeriods::year : YearPeriods::semester);
        press(R::cancel);
    }
    ZuInputDateDesktopPicker::setCalendarOpener({});
}

} // namespace

namespace {

TEST_F(CustomerEditDialogTest, theJsonButtonShowsTheRegistrationBodyOfTheDataAsTheyStand)
{
    CustomerEditCustomForm *form = open(validCustomer(), std::nullopt, true);
    // An address that the check would refuse: the viewer has to show the data as typed, without
    // checking them first.
    type(form->textField("email"), "pas-encore-valide");
    ZuButtonBar *toolbar = topFrame()->toolbar();
    ASSERT_NE(toolbar, nullptr);
    ASSERT_EQ(toolbar->itemWidgets().size(), 1);
    // The option and the widget at index 0 describe the same button. The options are read before
    // the tap, because afterwards the top frame is the viewer's.
    const ZuButtonBarItem &json = topFrame()->options().buttonsBarItems[0];
    EXPECT_EQ(json.key, "json");
    EXPECT_EQ(json.tooltip, "Voir les données \nà transmettre");
    tap(toolbar->itemWidgets()[0]);

    auto *viewer = topBody<JsonDatasCustomForm>();
    ASSERT_NE(viewer, nullptr);
    CustomerModel typed = validCustomer();
    typed.Email = "pas-encore-valide";
    // The expected text goes through the same helper and layout as the viewer's, so this proves
    // which data are shown; the literal beginning checked next pins the format itself.
    EXPECT_EQ(viewer->text(), JsonDatasText::layOut(CustomerHelper::toAPIJsonString(typed)));
    EXPECT_TRUE(viewer->text().startsWith("\n  {\n  \"adresseMail\":\"pas-encore-valide\",\n"));
    // Closes the viewer alone; the customer dialog underneath must be on top again, and its entry
    // still open.
    press(R::close);
    EXPECT_NE(topBody<CustomerEditCustomForm>(), nullptr) << "back in the customer dialog";
    EXPECT_TRUE(editEntryOpen());
    press(R::cancel);
}

} // namespace

namespace {

// A postal code and a commune typed key by key, with the clock running between the keys, into
// each of the form's two pickers: what is typed stays while the form rebuilds around it, the
// other box follows, and OK hands back the commune found or taken from the list.
TEST_F(CustomerEditDialogTest, thePickersKeepWhatIsTypedKeyByKey)
{
    // Holds the picker's getter and the three model fields as pointers to members, so that one
    // walk serves both the address and the birth place.
    struct Case
    {
        const char *name;
        InputCityPicker *(CustomerEditCustomForm::*picker)() const;
        QString CustomerModel::*postcode;
        QString CustomerModel::*city;
        QString CustomerModel::*code;
        // The address keeps the full code and the birth place only its last three digits: 69123
        // becomes 123, and 01034 becomes 034.
        QString lyonCode;
        QString belleyCode;
    };
    const Case cases[] = {
        {"address", &CustomerEditCustomForm::addressCityField, &CustomerModel::PostCode,
         &CustomerModel::City, &CustomerModel::CityCode, "69123", "01034"},
        // The birth place reports the commune's short code.
        {"birth", &CustomerEditCustomForm::cityOfBirthField, &CustomerModel::CityPostCodeOfBirth,
         &CustomerModel::CityOfBirth, &CustomerModel::CityCodeOfBirth, "123", "034"},
    };
    for (const Case &c : cases) {
        for (const bool byCommune : {false, true}) {
            // Four dialogs are opened in this test; a result left from the previous one would pass
            // for this one's.
            result.reset();
            CustomerEditCustomForm *form = open(validCustomer(), std::nullopt, false);
            InputCityPicker *picker = (form->*c.picker)();
            ASSERT_NE(picker, nullptr) << c.name;
            FieldLineEdit *box = byCommune ? picker->cityBox() : picker->postcodeBox();
            FieldLineEdit *other = byCommune ? picker->postcodeBox() : picker->cityBox();
            click(box, QPoint(box->width() / 2, box->height() / 2));
            PersonTyping typing(clock());
            typing.wait(300);
            // The keys go to the widget that has the keyboard, so the click must have reached the
            // right box before anything is typed.
            ASSERT_EQ(PersonTyping::target(), box) << c.name;
            // Selects the value already in the box, so that the first key replaces it instead of
            // being added to it.
            typing.press(Qt::Key_A, Qt::ControlModifier);
            const QString keys = byCommune ? QStringLiteral("Belley") : QStringLiteral("69007");
            for (int i = 1; i <= keys.size(); ++i) {
                typing.type(keys.mid(i - 1, 1));
                // Checked after every key: for "69007", the box must read "6", then "69", then
                // "690". A form rebuilt between two keys must not put an old value back.
                ASSERT_EQ(box->text(), keys.left(i)) << c.name << " " << byCommune;
            }
            // Leaves time for the other box to follow before it is read.
            typing.wait(500);
            EXPECT_EQ(box->text(), keys) << c.name;
            EXPECT_EQ(other->text(), byCommune ? "01300" : "Lyon") << c.name;
            // Filling the other box must not take the keyboard away from the one being typed in.
            EXPECT_EQ(PersonTyping::target(), box) << c.name;
            // A postal code found alone gives its first commune; a commune typed is taken from
            // the list (its first postal code may belong to another commune first).
            if (byCommune)
                typing.press(Qt::Key_Return);
            press(R::ok);
            ASSERT_TRUE(result && result->customer) << c.name;
            const CustomerModel &typed = *result->customer;
            // The postal code, the commune and its code must agree in the customer handed back,
            // whichever of the two boxes was typed in.
            EXPECT_EQ(typed.*c.postcode, byCommune ? "01300" : "69007") << c.name;
            EXPECT_EQ(typed.*c.city, byCommune ? "Belley" : "Lyon") << c.name;
            EXPECT_EQ(typed.*c.code, byCommune ? c.belleyCode : c.lyonCode) << c.name;
        }
    }
}

} // namespace

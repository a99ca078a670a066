// The customer dialog in registration mode once OK has refused it: the text under each field
// tells the field as it is while the user corrects it, typed as a person types, and OK gives
// the keyboard to the first field in error, whose error assistive technologies read.

#include "app/screens/customer/edit/CustomerEditCustomForm.h"
#include "app/screens/customer/edit/ShowCustomerEdit.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/screens/customer/CustomerScreenTest.h"
#include "tests/support/PersonTyping.h"

#include <QAccessible>
#include <QApplication>

#include <gtest/gtest.h>

#include <functional>

namespace {

class CustomerErrorsFollow : public CustomerScreenTest
{
protected:
    CustomerEditCustomForm *openRegistration(const CustomerModel &customer)
    {
        tasks.push_back(
            ShowCustomerEdit(&mainWindow(), customer, std::nullopt, {.isRegistration = true})
                .then([this](ModalDialogReturn r) { result = r; }));
        auto *form = topBody<CustomerEditCustomForm>();
        EXPECT_NE(form, nullptr);
        activateTopRoute();
        settle();
        return form;
    }
    void press(ModalDialogActionResults button)
    {
        click(topFrame()->buttonsRow()->button(button));
        settle();
    }
    void pressOk() { press(ModalDialogActionResults::ok); }
    // The error line the field shows ("" when none).
    static QString shownErrorOf(CustomerEditCustomForm *form, const QString &name)
    {
        settle();
        const auto *field = qobject_cast<DecoratedField *>(form->field(name));
        return field ? field->decoration().errorText.value_or(QString()) : QStringLiteral("?");
    }
    // The box the user types the field's value in: a text field's editor, the birth date's
    // year, reached as a person does (a click on the field, then on the box).
    FieldLineEdit *reach(CustomerEditCustomForm *form, const QString &name, PersonTyping &typing)
    {
        if (name == u"dateofbirth") {
            ZuInputDateDesktopPicker *date = form->dateOfBirthField();
            if (!date->isEditing()) {
                tap(date);
                typing.wait(300);
            }
            FieldLineEdit *year = date->box(ZuInputDateDesktopPicker::Part::year);
            click(year, year->rect().center());
            return year;
        }
        FieldLineEdit *editor = form->textField(name)->editor();
        click(editor, editor->rect().center());
        return editor;
    }

    std::optional<ModalDialogReturn> result;
};

struct Told
{
    QString name;
    QString description;
};

Told toldOfFocus()
{
    QAccessibleInterface *described =
        QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    if (!described)
        return {};
    return {described->text(QAccessible::Name), described->text(QAccessible::Description)};
}

} // namespace

// Each step types a value over the field's text; the field then shows the error of that value,
// or none, without another OK.
TEST_F(CustomerErrorsFollow, theTextUnderAFieldFollowsTheValueTypedAfterOk)
{
    CustomerModel customer = validCustomer();
    customer.BankHolder.clear();
    customer.BankIBAN.clear();
    customer.BankBIC.clear();
    // Born today: too young.
    customer.DateOfBirth = today();
    CustomerEditCustomForm *form = openRegistration(customer);
    pressOk();
    ASSERT_FALSE(result) << "the dialog stays open";
    EXPECT_EQ(shownErrorOf(form, "bankholder"), "Donnée obligatoire");
    EXPECT_EQ(shownErrorOf(form, "bankiban"), "Donnée obligatoire");
    EXPECT_EQ(shownErrorOf(form, "bankbic"), "Donnée obligatoire");
    EXPECT_EQ(shownErrorOf(form, "dateofbirth"), "Date incorrecte");

    struct Step
    {
        const char *field;
        QString typed;
        QString shown;
    };
    const QString tooLong(101, QLatin1Char('A'));
    const Step steps[] = {
        {"bankholder", "Madame Anne Durand", ""},
        {"bankholder", tooLong, "Doit contenir 100 caractères maximum"},
        {"bankholder", "", "Donnée obligatoire"},
        {"bankholder", "Madame Anne Durand", ""},
        {"bankiban", "FR76", "Saisie incorrecte"},
        {"bankiban", "FR7630006000011234567890189", ""},
        {"bankbic", "BNP", "Saisie incorrecte"},
        {"bankbic", "BNPAFRPPXXX", ""},
        {"dateofbirth", "1980", ""},
        {"dateofbirth", "2015", "Date incorrecte"},
        {"dateofbirth", "1979", ""},
        // A field valid at OK and made wrong since tells its own error.
        {"email", "marie@", "Saisie incorrecte"},
    };
    PersonTyping typing(clock());
    for (const Step &step : steps) {
        SCOPED_TRACE(std::string(step.field) + " <- " + step.typed.toStdString());
        FieldLineEdit *box = reach(form, QString::fromLatin1(step.field), typing);
        typing.wait(300);
        ASSERT_EQ(PersonTyping::target(), box);
        typing.press(Qt::Key_A, Qt::ControlModifier);
        if (step.typed.isEmpty())
            typing.press(Qt::Key_Backspace);
        else
            typing.type(step.typed);
        EXPECT_EQ(shownErrorOf(form, QString::fromLatin1(step.field)), step.shown);
    }
    EXPECT_EQ(form->model().BankHolder, "Madame Anne Durand");
    EXPECT_EQ(form->model().DateOfBirth->date().year(), 1979);
    EXPECT_EQ(shownErrorOf(form, "bankiban"), "");

    // The email corrected, OK hands the customer back.
    FieldLineEdit *email = reach(form, QStringLiteral("email"), typing);
    typing.wait(300);
    ASSERT_EQ(PersonTyping::target(), email);
    typing.press(Qt::Key_A, Qt::ControlModifier);
    typing.type(QStringLiteral("marie.durand@example.fr"));
    pressOk();
    ASSERT_TRUE(result && result->customer);
    EXPECT_EQ(result->customer->BankBIC, "BNPAFRPPXXX");
}

// A refusal moves the keyboard to the first field in error in the form's order, and that field
// tells assistive technologies its name and its error.
TEST_F(CustomerErrorsFollow, okRefusedGivesTheKeyboardToTheFirstFieldInErrorWhichTellsIt)
{
    struct Case
    {
        const char *what;
        std::function<void(CustomerModel &)> spoil;
        QString name;
        QString description;
    };
    const Case cases[] = {
        {"the bank row empty",
         [](CustomerModel &c) {
             c.BankHolder.clear();
             c.BankIBAN.clear();
         },
         "Titulaire du compte (civilité, nom et prénom)", "Donnée obligatoire"},
        {"born today and no email",
         [](CustomerModel &c) {
             c.DateOfBirth = today();
             c.Email.clear();
         },
         "Date de naissance, jour", "Date incorrecte"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        result.reset();
        CustomerModel customer = validCustomer();
        c.spoil(customer);
        ASSERT_NE(openRegistration(customer), nullptr);
        pressOk();
        ASSERT_FALSE(result);
        // The date field hands the keyboard to its day box a moment after it takes it.
        PersonTyping(clock()).wait(300);
        const Told told = toldOfFocus();
        EXPECT_EQ(told.name, c.name);
        EXPECT_EQ(told.description, c.description);
        press(ModalDialogActionResults::cancel);
        ASSERT_TRUE(result);
    }
}

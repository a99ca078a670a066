// What a person types or pastes into the registration form started from "Inscrire", as URSSAF
// receives it: blanks and line ends around a value never reach it, a character that is no text
// is refused under its field before anything is sent, and a birth date typed as people write it
// is the date sent, or the field says it is not a date.

#include "tests/screens/customer/RegistrationRoadTest.h"

#include "app/screens/customer/edit/CustomerEditCustomForm.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/support/PersonTyping.h"
#include "tests/support/UrssafMessageRules.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using Endpoint = UrssafTestServer::Endpoint;

// How a value reaches its field: key by key, or copied and pasted with Ctrl+V.
enum class Entry { typed, pasted };

const char *nameOf(Entry entry)
{
    return entry == Entry::typed ? "typed" : "pasted";
}

class RegistrationTypedValuesTest : public RegistrationRoadTest
{
protected:
    // "Inscrire" on Durand's row of the list, and the form it opens.
    CustomerEditCustomForm *startRegistration(QuarvoComptaCustomerList *list)
    {
        pressRegistrationPart(list, durand, 0);
        return customerDialog();
    }

    // The value put into the field as a person does: a click on the field, its text selected
    // (a date field selects its day box itself), then the value typed or pasted over it.
    void enter(CustomerEditCustomForm *form, const QString &name, Entry entry, const QString &value)
    {
        PersonTyping typing(clock());
        if (name == u"dateofbirth") {
            ZuInputDateDesktopPicker *date = form->dateOfBirthField();
            click(date, date->rect().center());
            typing.wait(300);
            FieldLineEdit *day = date->box(ZuInputDateDesktopPicker::Part::day);
            ASSERT_EQ(PersonTyping::target(), day);
            ASSERT_EQ(day->selectedText(), day->text()) << "the day ready to be typed over";
        } else {
            FieldLineEdit *editor = form->textField(name)->editor();
            click(editor, editor->rect().center());
            typing.wait(300);
            ASSERT_EQ(PersonTyping::target(), editor);
            typing.press(Qt::Key_A, Qt::ControlModifier);
        }
        if (entry == Entry::typed)
            typing.type(value);
        else
            typing.paste(value);
    }

    // "Inscrire" on Durand's row, then each case's value put into its field.
    template <typename Cases> CustomerEditCustomForm *registrationWith(const Cases &cases)
    {
        CustomerEditCustomForm *form = startRegistration(open());
        if (!form)
            return nullptr;
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.field) + " " + nameOf(c.entry));
            enter(form, QString::fromLatin1(c.field), c.entry, c.value);
        }
        return form;
    }

    // The error line the field shows ("" when none).
    static QString shownErrorOf(CustomerEditCustomForm *form, const QString &name)
    {
        settle();
        const auto *field = qobject_cast<DecoratedField *>(form->field(name));
        return field ? field->shownError() : QStringLiteral("?");
    }

    // The last registration body URSSAF received.
    nlohmann::json lastBody() const
    {
        const QList<UrssafTestServer::Request> calls = server->requests(Endpoint::customer);
        if (calls.isEmpty())
            return {};
        return nlohmann::json::parse(calls.last().body.toStdString(), nullptr, false);
    }

    static void pressCancel()
    {
        click(topFrame()->buttonsRow()->button(ModalDialogActionResults::cancel));
        settle();
    }

    // OK, then "Non" to URSSAF's refusal (the stand-in refuses every registration here, so
    // that Durand stays to be registered for the next road).
    void okAndGiveUpAfterTheRefusal()
    {
        pressOk();
        ZuDialogButtons *refusal = message("Echec de l'inscription");
        ASSERT_NE(refusal, nullptr);
        answer(refusal, ModalDialogActionResults::no);
    }
};

std::string textAt(const nlohmann::json &body, const char *object, const char *key)
{
    const nlohmann::json &holder = object ? body.value(object, nlohmann::json()) : body;
    return holder.is_object() ? holder.value(key, std::string("<none>")) : std::string("<none>");
}

} // namespace

// Each value is put into its field, then OK: URSSAF receives it without the blanks and line
// ends around it, in a body its rules take.
TEST_F(RegistrationTypedValuesTest, blanksAndLineEndsAroundAValueNeverReachUrssaf)
{
    struct Case
    {
        const char *field;
        Entry entry;
        QString value;
        const char *object; // null: the body's top level
        const char *key;
        QString sent;
    };
    const Case cases[] = {
        {"bankiban", Entry::pasted, "FR7630006000011234567890189\n", "coordonneeBancaire", "iban",
         "FR7630006000011234567890189"},
        {"bankbic", Entry::pasted, "BNPAFRPPXXX\r\n", "coordonneeBancaire", "bic", "BNPAFRPPXXX"},
        {"phone", Entry::pasted, " 0612345678\n", nullptr, "numeroTelephonePortable", "0612345678"},
        {"lastname", Entry::pasted, "   DUPONT   ", nullptr, "nomNaissance", "DUPONT"},
        {"usename", Entry::typed, "  DUPONT  ", nullptr, "nomUsage", "DUPONT"},
        {"firstname", Entry::pasted, "\tJean Pierre \n", nullptr, "prenoms", "Jean Pierre"},
        {"email", Entry::pasted, "anne.durand@example.fr\n", nullptr, "adresseMail",
         "anne.durand@example.fr"},
        {"address", Entry::typed, "de la Paix ", "adressePostale", "libelleVoie", "de la Paix"},
        {"addresscomplement", Entry::pasted, "\u00A0B\u00E2timent B\u00A0", "adressePostale",
         "complement", "B\u00E2timent B"},
        {"bankholder", Entry::typed, "Madame Anne Durand ", "coordonneeBancaire", "titulaire",
         "Madame Anne Durand"},
    };
    server->enqueue(Endpoint::customer, durandRefused());
    ASSERT_NE(registrationWith(cases), nullptr);
    okAndGiveUpAfterTheRefusal();

    ASSERT_EQ(server->requests(Endpoint::customer).size(), 1);
    const QString body = QString::fromUtf8(server->requests(Endpoint::customer).last().body);
    EXPECT_EQ(UrssafMessageRules::customerViolations(body), QStringList()) << body.toStdString();
    const nlohmann::json sent = lastBody();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + nameOf(c.entry));
        EXPECT_EQ(QString::fromStdString(textAt(sent, c.object, c.key)), c.sent);
    }
}

// Two blanks in a row typed or pasted into a name: the field keeps one, and URSSAF, whose rules
// refuse two, receives the name with one.
TEST_F(RegistrationTypedValuesTest, aNameKeepsItsWordsOneBlankApartAsTypedOrPasted)
{
    struct Case
    {
        const char *field;
        Entry entry;
        QString value;
        const char *key;
        QString sent;
    };
    const Case cases[] = {
        {"firstname", Entry::pasted, "Jean  Pierre", "prenoms", "Jean Pierre"},
        {"lastname", Entry::typed, "DE  LA   FONTAINE", "nomNaissance", "DE LA FONTAINE"},
        {"usename", Entry::pasted, "Le \t Gall", "nomUsage", "Le Gall"},
    };
    server->enqueue(Endpoint::customer, durandRefused());
    CustomerEditCustomForm *form = registrationWith(cases);
    ASSERT_NE(form, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + nameOf(c.entry));
        EXPECT_EQ(form->textField(QString::fromLatin1(c.field))->editor()->text(), c.sent)
            << "the field shows it";
    }
    okAndGiveUpAfterTheRefusal();

    ASSERT_EQ(server->requests(Endpoint::customer).size(), 1);
    const nlohmann::json sent = lastBody();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + nameOf(c.entry));
        EXPECT_EQ(QString::fromStdString(textAt(sent, nullptr, c.key)), c.sent);
    }
}

// Each value is put into its field, then OK: nothing is sent, and each field says what of its
// value is refused.
TEST_F(RegistrationTypedValuesTest, aCharacterThatIsNoTextIsRefusedUnderItsFieldBeforeSending)
{
    struct Case
    {
        const char *field;
        Entry entry;
        QString value;
        const char *code;
    };
    const Case cases[] = {
        {"address", Entry::pasted, "rue\tHaute", "0009"},
        {"addresscomplement", Entry::pasted, "B\u00E2timent B\u202E", "202E"},
        {"addressname", Entry::pasted, QStringLiteral("Le Clos").insert(2, QChar(0)), "0000"},
        // A UTF-16 literal: a narrow one would lose its leading byte order mark on the way.
        {"bankholder", Entry::pasted, QStringLiteral("\uFEFFMadame Anne Durand"), "FEFF"},
        {"lastname", Entry::typed, "MARTIN\u200B", "200B"},
        {"firstname", Entry::pasted, "Anne\u0007", "0007"},
        {"usename", Entry::pasted, "Dur\u001B[31mand", "001B"},
        {"email", Entry::typed, "anne\u200E@example.fr", "200E"},
        {"phone", Entry::pasted, "06 12\n34 56 78", "000A"},
    };
    CustomerEditCustomForm *form = registrationWith(cases);
    ASSERT_NE(form, nullptr);
    pressOk();

    ASSERT_EQ(topBody<CustomerEditCustomForm>(), form) << "the dialog stays open";
    EXPECT_EQ(server->posts(Endpoint::customer), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + nameOf(c.entry));
        EXPECT_EQ(shownErrorOf(form, QString::fromLatin1(c.field)),
                  QStringLiteral("Caractère interdit (U+%1)").arg(QLatin1String(c.code)));
    }
    pressCancel();
    EXPECT_EQ(server->posts(Endpoint::customer), 0);
}

// A birth date typed into the date field's boxes as people write it, or pasted as people copy
// it: the date sent is the one typed or pasted, or the field says it is not a date and nothing
// is sent (the other ways of writing a date are the date field's own tests).
TEST_F(RegistrationTypedValuesTest, aBirthDateTypedAsPeopleWriteItIsTheDateSentOrNone)
{
    const QString notADate = QStringLiteral("Ce n'est pas une date");
    struct Case
    {
        Entry entry;
        QString value;
        std::string sent; // "": refused
    };
    const Case cases[] = {
        {Entry::typed, "12/04/1958", "1958-04-12T00:00:00.000"},
        {Entry::typed, "12041958", "1958-04-12T00:00:00.000"},
        {Entry::pasted, "12/04/1958\n", "1958-04-12T00:00:00.000"},
        {Entry::typed, "31/04/1958", ""},
        // Copied with a time, in ISO form, with the month by name: that date; anything more, a
        // digit included, or else: no date, never the one the field held before.
        {Entry::pasted, "12/04/1958 00:00", "1958-04-12T00:00:00.000"},
        {Entry::pasted, "1958-04-12T00:00:00.000Z", "1958-04-12T00:00:00.000"},
        {Entry::pasted, "25 mai 1966", "1966-05-25T00:00:00.000"},
        {Entry::pasted, "12/04/19581", ""},
        {Entry::pasted, "né le 12/04/1958", ""},
    };
    QuarvoComptaCustomerList *list = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.entry)) + " " + c.value.toStdString());
        const qsizetype postsBefore = server->requests(Endpoint::customer).size();
        if (!c.sent.empty())
            server->enqueue(Endpoint::customer, durandRefused());
        CustomerEditCustomForm *form = startRegistration(list);
        ASSERT_NE(form, nullptr);
        enter(form, QStringLiteral("dateofbirth"), c.entry, c.value);
        if (!c.sent.empty()) {
            okAndGiveUpAfterTheRefusal();
            ASSERT_EQ(server->requests(Endpoint::customer).size(), postsBefore + 1);
            EXPECT_EQ(lastBody().value("dateNaissance", std::string()), c.sent);
            continue;
        }
        pressOk();
        ASSERT_EQ(topBody<CustomerEditCustomForm>(), form) << "the dialog stays open";
        EXPECT_EQ(server->requests(Endpoint::customer).size(), postsBefore);
        EXPECT_EQ(shownErrorOf(form, QStringLiteral("dateofbirth")), notADate);
        pressCancel();
    }
}

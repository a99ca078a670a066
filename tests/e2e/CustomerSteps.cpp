// Step 5: the customer registered from "Inscrire vos clients".

#include "tests/e2e/WholeRoad.h"

#include "app/screens/customer/edit/CustomerEditCustomForm.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/customer/registration/CustomerRegistration.h"
#include "app/shell/MyApp.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/input/city/InputCityPicker.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/e2e/AccountingRows.h"
#include "tests/e2e/RoadDriver.h"

#include <QTest>

using R = ModalDialogActionResults;
using Endpoint = UrssafTestServer::Endpoint;

namespace {

// Typed into the form and later compared, as ISO text, with the start of the stored DateOfBirth,
// so both ends of the check share one value.
const QDate birthDate(1958, 4, 12);

} // namespace

// Drives the registration through the screens, then checks its three traces: the request the test
// server received, the accounting row and the program's own CUSTOMER row. It needs the rows made
// by RoadAccounting::fill, and it sets idClient and localCustomer, which the payment request steps
// compare against, so it has to run before them.
void WholeRoad::registerTheCustomer()
{
    using namespace RoadDriver;
    SCOPED_TRACE("5. register the customer");
    // Taken before the first click, because the column comparison at the end needs the row as it
    // was.
    const QStringList before = accountingRow(QStringLiteral("CUSTOMER"), accounting.dubois);
    ASSERT_FALSE(before.isEmpty());

    ASSERT_TRUE(
        choose(app(), {QStringLiteral("Fonctions"), QStringLiteral("Inscrire vos clients")}));
    QuarvoComptaCustomerList *list = waitForBody<QuarvoComptaCustomerList>();
    ASSERT_NE(list, nullptr);
    // The dialog can be there before its rows are. Without this wait, the row index used for the
    // click could still be negative.
    ASSERT_TRUE(
        AppHarness::waitUntil([&] { return list->dataSet().indexOfId(accounting.dubois) >= 0; }));
    shoot(QStringLiteral("05-customers"));

    // "Inscrire" in the row of the customer.
    const int row = list->dataSet().indexOfId(accounting.dubois);
    // The click is sent to the grid itself, at the centre of this rectangle. An empty rectangle
    // would mean there is no button to aim at, so it stops the step.
    const QRectF button = list->grid()->partRect(row, 3, 0);
    ASSERT_FALSE(button.isEmpty());
    QTest::mouseClick(list->grid(), Qt::LeftButton, {}, button.center().toPoint());
    CustomerEditCustomForm *form = waitForBody<CustomerEditCustomForm>();
    ASSERT_NE(form, nullptr);
    // Nothing has been typed yet: these values must have been carried over from the accounting
    // customer.
    EXPECT_EQ(form->textField(QStringLiteral("lastname"))->value(), QStringLiteral("DUBOIS"));
    EXPECT_EQ(form->textField(QStringLiteral("email"))->value(),
              QStringLiteral("camille.dubois@example.fr"));

    // What the accounting program does not know.
    ASSERT_NO_FATAL_FAILURE(typeDate(form->dateOfBirthField(), birthDate));
    InputCityPicker *birthPlace = form->cityOfBirthField();
    birthPlace->postcodeBox()->setFocus();
    QTest::keyClicks(birthPlace->postcodeBox(), QStringLiteral("69001"));
    // Only the postcode is typed. The city has to follow from it, and the wait is on the form's
    // model rather than on the displayed text.
    ASSERT_TRUE(
        AppHarness::waitUntil([&] { return form->model().CityOfBirth == QStringLiteral("Lyon"); }));
    QTest::keyClick(birthPlace->postcodeBox(), Qt::Key_Escape);
    // typeInto waits until the field really holds the focus, which the birth place box had until
    // now. It compares values without spaces, so an IBAN shown in groups still matches.
    typeInto(form->textField(QStringLiteral("bankholder")),
             QStringLiteral("Madame Camille Dubois"));
    typeInto(form->textField(QStringLiteral("bankiban")),
             QStringLiteral("FR7630006000011234567890189"));
    typeInto(form->textField(QStringLiteral("bankbic")), QStringLiteral("BNPAFRPPXXX"));
    shoot(QStringLiteral("05-registration"));

    CustomModalDialog *frame = topFrame();
    ASSERT_NE(frame, nullptr);
    click(frame->buttonsRow()->button(R::ok));
    // This wait also orders the checks below: the server's requests and both databases are read
    // after the program has announced success.
    ZuDialogButtons *done = message(CustomerRegistration::successTitle());
    ASSERT_NE(done, nullptr) << topMessageTitle().toStdString();
    shoot(QStringLiteral("05-registered"));
    ASSERT_TRUE(answer(done, ModalDialogActionResults::close));

    // One registration sent, kept as received.
    const QList<UrssafTestServer::Request> calls = harness->server().requests(Endpoint::customer);
    ASSERT_EQ(calls.size(), 1);
    keep(QStringLiteral("registration-request.json"), calls.first().body);
    // Written here as a literal, so it must equal the identifier the test server hands out. Both
    // databases are compared with it below.
    idClient = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000001");

    // The accounting customer: its URSSAF columns set, every other column byte-identical.
    const QStringList after = accountingRow(QStringLiteral("CUSTOMER"), accounting.dubois);
    // List equality depends on order, so the names must stand in the order changedColumns returns
    // them. A fourth changed column fails the check as well.
    EXPECT_EQ(AccountingRows::changedColumns(before, after),
              (QStringList{QStringLiteral("UrssafApiRegistration"),
                           QStringLiteral("UrssafApiRegistrationDate"),
                           QStringLiteral("UrssafApiIdClient")}));
    // Values carry their storage type as a prefix, so a 1 stored as text would not pass for
    // "integer:1".
    EXPECT_EQ(AccountingRows::valueOf(after, QStringLiteral("UrssafApiRegistration")),
              QStringLiteral("integer:1"));
    EXPECT_EQ(AccountingRows::valueOf(after, QStringLiteral("UrssafApiIdClient")),
              QStringLiteral("text:") + idClient);
    // Only the day is compared; a time may follow it in the column.
    EXPECT_TRUE(
        AccountingRows::valueOf(after, QStringLiteral("UrssafApiRegistrationDate"))
            .startsWith(QStringLiteral("text:") + QDate::currentDate().toString(Qt::ISODate)));

    // The local customer holds the URSSAF identifier.
    const QList<RowMap> locals = ownRows(
        QStringLiteral("SELECT [Id], [AtpIdClient], [DateOfBirth], [CityOfBirth] FROM [CUSTOMER] "
                       "WHERE [IdCustomerQVO] = ?"),
        {accounting.dubois});
    ASSERT_EQ(locals.size(), 1);
    // The program's own key for the customer, distinct from the accounting key accounting.dubois.
    // The payment request must refer to this one in IdCustomer.
    localCustomer = locals.first().value(u"Id").toLongLong();
    EXPECT_EQ(locals.first().value(u"AtpIdClient").toString(), idClient);
    EXPECT_EQ(locals.first().value(u"CityOfBirth").toString(), QStringLiteral("Lyon"));
    EXPECT_TRUE(
        locals.first().value(u"DateOfBirth").toString().startsWith(birthDate.toString(Qt::ISODate)))
        << locals.first().value(u"DateOfBirth").toString().toStdString();

    // "Fermer".
    click(list->buttons()->row()->button(R::close));
    // The next step starts again from the menu, so no dialog may be left open.
    ASSERT_TRUE(noDialog());
    expectNoWidgetTreeFault();
}

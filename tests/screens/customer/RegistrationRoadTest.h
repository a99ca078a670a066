#pragma once

#include "app/data/customer/CustomerUtils.h"
#include "app/screens/customer/edit/CustomerEditCustomForm.h"
#include "app/screens/customer/registration/CustomerRegistration.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "tests/screens/customer/CustomerListScreenTest.h"

// The registration road's fixture: the customer list's, with Durand's valid local customer
// stored (`stored`, made for his accounting record), and the drivers of the customer dialog
// and of the messages.
class RegistrationRoadTest : public CustomerListScreenTest
{
protected:
    void SetUp() override
    {
        CustomerListScreenTest::SetUp();
        stored = validCustomer();
        stored.IdCustomerQVO = durand;
        stored.Id = CustomerUtils::insertAsync(stored);
        // Made for Durand's accounting record, which it keeps (the person's names differ).
        stored.takeAccountingIdentity(accountingCustomer(durand));
        CustomerUtils::keepAccountingIdentity(stored.Id, stored);
        stored = localCustomerOf(durand);
    }

    // Waits for the customer dialog and gives its form.
    CustomerEditCustomForm *customerDialog()
    {
        EXPECT_TRUE(waitFor([] { return topBody<CustomerEditCustomForm>() != nullptr; }));
        auto *form = topBody<CustomerEditCustomForm>();
        if (form)
            activateTopRoute();
        return form;
    }
    static void pressOk()
    {
        click(topFrame()->buttonsRow()->button(ModalDialogActionResults::ok));
        settle();
    }
    // Waits for a message dialog titled `title`.
    static ZuDialogButtons *message(const QString &title)
    {
        EXPECT_TRUE(waitFor([&] {
            ZuDialogButtons *body = topMessage();
            return body && body->titleText() && body->titleText()->text() == title;
        })) << title.toStdString();
        return topMessage();
    }
    static void answer(ZuDialogButtons *body, ModalDialogActionResults button)
    {
        click(body->button(button));
        settle();
    }
    // The question whether the row, named `rowName` now, is the customer ("Client à vérifier"),
    // answered "Non", and the refusal that follows, closed.
    static void sayItIsAnotherCustomer(const QString &rowName)
    {
        ZuDialogButtons *question = message(CustomerRegistration::questionTitle());
        ASSERT_NE(question, nullptr) << "told instead: " << topMessageTitle().toStdString();
        EXPECT_TRUE(question->messageText()->text().contains(rowName));
        answer(question, ModalDialogActionResults::no);
        ZuDialogButtons *refused = message(CustomerRegistration::failureTitle());
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->messageText()->text(),
                  CustomerRegistration::questionRefusedText(rowName));
        answer(refused, ModalDialogActionResults::close);
    }
    QStringList durandSnapshot() { return accountingSnapshot(durand); }

    CustomerModel stored;
};

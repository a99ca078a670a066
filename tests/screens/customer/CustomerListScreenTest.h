#pragma once

#include "app/data/accounting/customer/CustomersListRegistrationStates.h"
#include "app/screens/customer/list/ShowQuarvoComptaCustomerListDialog.h"
#include "common/desktop/modal/ModalDialogEnums.h"
#include "tests/screens/customer/CustomerScreenTest.h"
#include "tests/support/urssaf/UrssafTestServer.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QuarvoComptaCustomerList;
class ZuDialogButtons;

// Whether the registry holds the dialog `id` open.
bool entryOpen(const QString &id);

// The customer screens' fixture with three accounting customers (each with a home-service
// sale): Durand (C002) and Bernard (C003), not registered, and Martin (C001, Lyon), registered
// as "urssaf-m" on 2 May 2026; and the drivers of the list dialog.
class CustomerListScreenTest : public CustomerScreenTest
{
protected:
    void SetUp() override;

    // Opens the list dialog and gives its list; its result lands in `result`.
    QuarvoComptaCustomerList *open(CustomerListDialogOptions options = {});

    static QStringList shownNames(QuarvoComptaCustomerList *list);
    // A click on the row of the accounting customer `id`.
    static void pressRow(QuarvoComptaCustomerList *list, qint64 id);
    // A click on the part `part` of the registration cell of that row.
    static void pressRegistrationPart(QuarvoComptaCustomerList *list, qint64 id, int part);
    static void chooseFilter(QuarvoComptaCustomerList *list, CustomersListRegistrationStates state);
    // Replaces the search text by typing (an empty text erases it).
    void typeSearch(QuarvoComptaCustomerList *list, const QString &text);
    static QWidget *button(QuarvoComptaCustomerList *list, ModalDialogActionResults result);
    // The message dialog on top (null when the top route holds something else), and its title
    // and message ("" when none).
    static ZuDialogButtons *topMessage();
    static QString topMessageTitle();
    static QString topMessageText();
    // URSSAF's answers to Durand's registration: a refusal of the name, an acceptance as
    // "urssaf-durand".
    static UrssafTestServer::Reply durandRefused();
    static UrssafTestServer::Reply durandAccepted();
    // Durand kept locally as a complete customer, and URSSAF's answers held for as long as a
    // test needs (no deadline ends the call first).
    void storeDurandForHeldAnswers();

    qint64 durand = -1;
    qint64 bernard = -1;
    qint64 martin = -1;
    std::optional<ModalDialogReturn> result;
    std::vector<QCoro::Task<>> tasks;
};

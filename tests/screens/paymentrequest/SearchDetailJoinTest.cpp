// A result of the URSSAF search opens the payment request detail view.

#include "app/screens/paymentrequest/detail/SearchPaymentRequestDetailForm.h"
#include "app/screens/search/SearchResultList.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/display/vellText.h"
#include "common/widgets/input/date/ZuInputDateSpanDesktopPicker.h"
#include "tests/screens/search/SearchScreenTest.h"

#include <QTest>

// Stores a request locally, has the test server return the same reference from a period search,
// then opens the first result and checks the title and body of the dialog on top.
class SearchDetailJoinTest : public SearchScreenTest
{
protected:
    std::vector<QCoro::Task<>> tasks;
};

TEST_F(SearchDetailJoinTest, aResultOpensTheDetailOfItsRequest)
{
    storeRequest(QStringLiteral("DP-1"), QDateTime(QDate(2024, 3, 2), QTime(9, 0)),
                 QStringLiteral("70"));
    SearchResultList *list = openSearch();
    ASSERT_NE(list, nullptr);
    // The period, 1 March 00:00 to 2 March 18:00, holds the stored request's 2 March 09:00 and
    // stays well within 30 days, so no period message covers the list.
    list->periodField()->setEndDateChange(QDateTime(QDate(2024, 3, 2), QTime(18, 0)));
    list->periodField()->setBeginDateChange(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    settle();
    server->enqueue(UrssafTestServer::Endpoint::search,
                    answer({result("DP-1", R"("statut":{"code":"70","libelle":"Payée"})")}));
    searchAndWait(list);
    ASSERT_EQ(list->results().rows().size(), 1);

    // The task is kept, not awaited, because the checks below need the dialog still open.
    tasks.push_back(list->showDetail(0));
    auto *frame = topContent<CustomModalDialog>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->titleText()->text(), QStringLiteral("Détail de la demande de paiement"));
    EXPECT_NE(qobject_cast<SearchPaymentRequestDetailForm *>(frame->body()), nullptr);
    Pages::pop(frame);
    settle();
}

// A double click across a dialog's opening is one click: its second click neither closes the
// dialog that the first one opened nor presses the button that appeared under the pointer.

#include "tests/screens/paymentrequest/RequestSendTest.h"

#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"

#include <QTest>

namespace {

// The second click of a double click at `global`, on whatever the screen shows there now: its
// press comes within the double-click interval of the first click's release.
void secondClickAt(QPoint global)
{
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    ModalRoute *route = ModalRoute::top();
    ASSERT_NE(route, nullptr);
    QWidget *target = route->childAt(route->mapFromGlobal(global));
    if (!target)
        target = route;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFromGlobal(global));
}

} // namespace

TEST_F(RequestSendTest, aDoubleClickOnSendAndOnYesIsOneClickEach)
{
    server->enqueue(UrssafTestServer::Endpoint::paymentRequest,
                    {.status = 200,
                     .body = R"({"idClient":"urssaf-martin","idDemandePaiement":"dp-0042",)"
                             R"("numFactureTiers":"FA00001","statut":"10","errors":null})"});

    // "Envoyer": the confirmation opens under the pointer; the second click lands on its barrier.
    const int index = list->dataSet().indexOfId(request.Id);
    const QPoint send = list->grid()->partRect(index, 6, sendPart(request.Id)).center().toPoint();
    pressStatusPart(list, request.Id, sendPart(request.Id));
    ASSERT_EQ(topMessageTitle(), QStringLiteral("Envoi de la demande de paiement"));
    secondClickAt(list->grid()->mapToGlobal(send));
    settle();
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Envoi de la demande de paiement"))
        << "the confirmation stays";
    EXPECT_EQ(posts(), 0);

    // "Oui": the success message opens where it was; its "Fermer" is not pressed by the second
    // click, and URSSAF's reference stays on screen.
    DialogButton *yes = topMessage()->button(ModalDialogActionResults::yes);
    ASSERT_NE(yes, nullptr);
    const QPoint yesAt = yes->mapToGlobal(yes->rect().center());
    answer(ModalDialogActionResults::yes);
    ASSERT_EQ(outcomeTitle(), QStringLiteral("Demande de paiement envoyée\u00A0!!"));
    secondClickAt(yesAt);
    settle();
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Demande de paiement envoyée\u00A0!!"));
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("dp-0042")))
        << topMessageText().toStdString();
    EXPECT_EQ(posts(), 1);

    // A later click is a click again.
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(topMessage(), nullptr);
}

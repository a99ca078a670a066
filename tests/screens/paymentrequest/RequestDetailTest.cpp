// The payment request detail view: its three cards, the "-" rules and the registry entry.

#include "tests/screens/paymentrequest/RequestScreenTest.h"

#include "app/data/search/SearchHelper.h"
#include "app/screens/paymentrequest/detail/SearchPaymentRequestDetailForm.h"
#include "app/screens/paymentrequest/detail/ShowSearchPaymentRequestDetail.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "common/core/values/Currency.h"
#include "common/core/values/Date.h"
#include "common/desktop/modal/DialogCloseCross.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/display/vellText.h"

#include <optional>

namespace {

// Tells from the windows registry, not from the widgets, whether the dialog counts as open. A name
// the registry does not hold gives a negative index, which must be ruled out before `entries()` is
// read; it then counts as closed.
bool detailOpen()
{
    const WindowsManager &registry = WindowsManager::instance();
    const int index = registry.indexOf(QStringLiteral("payment_request_detail"));
    return index >= 0 && registry.entries()[index].isOpen;
}

// Each line as "label+value", halves joined by " | ".
QStringList joined(const QList<QList<DetailLine>> &lines)
{
    // A line with a single half comes out without a separator, as "Ref. Urssaf" does below; two
    // halves give one string, so the expected lists hold one string per displayed line.
    QStringList texts;
    for (const QList<DetailLine> &line : lines) {
        QStringList halves;
        for (const DetailLine &half : line)
            halves << half.label + half.value;
        texts << halves.join(QStringLiteral(" | "));
    }
    return texts;
}

QDateTime detailOn(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

// Fills what the three cards read for a paid request and leaves the rejection fields as `New()`
// gives them, which the request card must show as "-". The dates all differ, so one shown in the
// wrong place fails the comparison. Tests change their own copy to reach the other cases.
SearchModel paidEntry()
{
    SearchModel entry = SearchHelper::New();
    entry.idClient = QStringLiteral("urssaf-martin");
    entry.RequestSendDate = detailOn(2026, 5, 14);
    entry.numFactureTiers = QStringLiteral("FA00001");
    entry.mntFactureHT = 100;
    entry.mntFactureTTC = 120;
    entry.mntAcompte = 20;
    entry.AdvanceDate = detailOn(2026, 5, 10);
    entry.dateDebutEmploi = detailOn(2026, 5, 4);
    entry.dateFinEmploi = detailOn(2026, 5, 29);
    entry.idDemandePaiement = QStringLiteral("dp-0042");
    entry.statutCode = QStringLiteral("70");
    entry.statutLibelle = QStringLiteral("Payée");
    entry.mntVirement = 100;
    entry.dateVirement = detailOn(2026, 6, 2);
    return entry;
}

} // namespace

class RequestDetailTest : public RequestScreenTest
{
};

TEST_F(RequestDetailTest, theCardsFollowTheirRules)
{
    // Expected amounts and dates go through the application's own formatters, so the comparisons
    // check which value stands where and not how it is written out.
    const auto money = [](double value) { return Currency::formatToString(value); };
    const auto date = [](const QDateTime &value) { return Date::getLocalString(value); };
    const SearchModel paid = paidEntry();

    // List equality also fixes the number and the order of the lines.
    EXPECT_EQ(joined(SearchPaymentRequestDetailForm::invoiceLines(paid)),
              (QStringList{"Date\u00A0: " + date(detailOn(2026, 5, 14)) + " | No\u00A0: FA00001",
                           "Total HT\u00A0: " + money(100) + " | Total TTC\u00A0: " + money(120),
                           "Acompte\u00A0: " + money(20) +
                               " | Date\u00A0: " + date(detailOn(2026, 5, 10)),
                           "Début prestation\u00A0: " + date(detailOn(2026, 5, 4)) +
                               " | Fin prestation\u00A0: " + date(detailOn(2026, 5, 29))}));
    EXPECT_EQ(joined(SearchPaymentRequestDetailForm::requestLines(paid)),
              (QStringList{"Ref. Urssaf\u00A0: dp-0042", "Statut\u00A0: Payée (code statut: 70)",
                           "Montant virement\u00A0: " + money(100) +
                               " | Date virement\u00A0: " + date(detailOn(2026, 6, 2)),
                           "Rejet\u00A0: -"}));

    // No send date, no deposit, no transfer (a transfer date is there all the same), no status
    // code, a rejection without comment.
    SearchModel sent = paid;
    // Without a value the date turns into "-" while the invoice number stays on the same line.
    sent.RequestSendDate.reset();
    // A zero deposit is still shown as an amount, but its date becomes "-" although `AdvanceDate`
    // still holds 10 May.
    sent.mntAcompte = 0;
    // A zero transfer hides more than a zero deposit does: amount and date both become "-", even
    // with `dateVirement` still at 2 June.
    sent.mntVirement = 0;
    // With no code the parenthesis goes too: "Refusée" alone, where the paid entry gave "Payée
    // (code statut: 70)".
    sent.statutCode.clear();
    sent.statutLibelle = QStringLiteral("Refusée");
    // The code alone is enough to replace the "-". The missing comment leaves its place empty,
    // hence the two spaces before "(code rejet: R01)" in the expected text.
    sent.rejetCode = QStringLiteral("R01");
    const QStringList invoice = joined(SearchPaymentRequestDetailForm::invoiceLines(sent));
    EXPECT_EQ(invoice[0], "Date\u00A0: - | No\u00A0: FA00001");
    EXPECT_EQ(invoice[2], "Acompte\u00A0: " + money(0) + " | Date\u00A0: -");
    EXPECT_EQ(joined(SearchPaymentRequestDetailForm::requestLines(sent)),
              (QStringList{"Ref. Urssaf\u00A0: dp-0042", "Statut\u00A0: Refusée",
                           "Montant virement\u00A0: - | Date virement\u00A0: -",
                           "Rejet\u00A0:  (code rejet: R01)"}));
    sent.rejetCommentaire = QStringLiteral("Facture déjà payée");
    EXPECT_EQ(joined(SearchPaymentRequestDetailForm::requestLines(sent)).last(),
              QStringLiteral("Rejet\u00A0: Facture déjà payée (code rejet: R01)"));
}

TEST_F(RequestDetailTest, theCustomerCardShowsTheLocalCustomerOrURSSAFsIdentifier)
{
    const RegisteredCustomer martin = addCustomer(QStringLiteral("Martin"), QStringLiteral("Zoé"));
    SearchModel entry = paidEntry();
    // The entry carries an `idClient` as well: the local customer takes precedence and the
    // identifier is not shown.
    EXPECT_EQ(joined(SearchPaymentRequestDetailForm::customerLines(martin.local, entry)),
              (QStringList{"MADAME MARTIN ZOÉ", "12 RUE DE LA PAIX", "75011 PARIS"}));
    // A default `CustomerModel` stands for a request whose customer is not known locally; URSSAF's
    // identifier is then the card's only line.
    EXPECT_EQ(joined(SearchPaymentRequestDetailForm::customerLines(CustomerModel(), entry)),
              QStringList{"idClient Urssaf\u00A0: urssaf-martin"});
    // An empty identifier leaves the label with nothing after it, not the "-" of the other cards.
    entry.idClient.clear();
    EXPECT_EQ(joined(SearchPaymentRequestDetailForm::customerLines(CustomerModel(), entry)),
              QStringList{"idClient Urssaf\u00A0: "});
}

// The dialog from the list's "show" (a sent request and its customer), open in the registry
// while it is shown, closed by its button or by the close icon.
TEST_F(RequestDetailTest, theListShowsASentRequestInTheDialog)
{
    const RegisteredCustomer martin = addCustomer(QStringLiteral("Martin"), QStringLiteral("Zoé"));
    PaymentRequestModel request = prepare(martin, addInvoice(martin.accountingId, {{50, 2, 20}}));
    // The request must be stored as sent, with its paid status, before the list opens on
    // `RequestStatus::paid`.
    request.RequestSend = true;
    request.AtpIdDemandePaiement = QStringLiteral("dp-0042");
    request.StatusCode = QStringLiteral("70");
    request.StatusLabel = QStringLiteral("Payée");
    storeRequest(request);
    PaymentRequestList *list = openList(RequestStatus::paid);
    ASSERT_NE(list, nullptr);

    // Both passes use the same list, so the second also proves that the dialog can be shown again
    // after its button closed it.
    for (bool byCross : {false, true}) {
        list->actions(QStringLiteral("show"), list->selectedRequest());
        auto *form = topBody<SearchPaymentRequestDetailForm>();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(detailOpen());
        EXPECT_EQ(topFrame()->titleText()->text(),
                  QStringLiteral("Détail de la demande de paiement"));
        // The captions are searched for two texts, one from the customer card and one from the
        // request card; their order and the other captions are left free.
        QStringList shown;
        for (ZuText *caption : form->captions())
            shown << caption->text();
        EXPECT_TRUE(shown.contains(QStringLiteral("MADAME MARTIN ZOÉ")));
        EXPECT_TRUE(shown.contains(QStringLiteral("Payée (code statut: 70)")));
        if (byCross)
            tap(topFrame()->closeCross()->icon());
        else
            click(topFrame()->buttonsRow()->button(ModalDialogActionResults::close));
        settle();
        // The body is looked up again because `form` may no longer be valid once the dialog has
        // closed. The registry is checked separately, as it must follow both ways of closing.
        EXPECT_EQ(topBody<SearchPaymentRequestDetailForm>(), nullptr);
        EXPECT_FALSE(detailOpen());
    }
}

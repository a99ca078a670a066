// The roads started from a row of the accounting customer list: registration with URSSAF and
// edit of the local customer. Each reads top to bottom; after every wait the list may have been
// closed, so it is reached only through `self` and only to show or redraw.

#include "app/screens/customer/list/QuarvoComptaCustomerList.h"

#include "app/data/accounting/company/AccountingProvider.h"
#include "app/data/accounting/writes/WritesAwaitingTheirFile.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/customer/CustomerDataSet.h"
#include "app/data/customer/CustomerEditSave.h"
#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerOfAccountingRow.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/roads/CustomerRegistering.h"
#include "app/screens/api_utils/ApiUtils.h"
#include "app/screens/api_utils/OutcomeWindow.h"
#include "app/screens/backup/backupUtils.h"
#include "app/screens/common/OwnDatabaseRefusal.h"
#include "app/screens/common/ProviderNotice.h"
#include "app/screens/customer/edit/ShowCustomerEdit.h"
#include "app/screens/customer/registration/CustomerRegistration.h"
#include "app/screens/customer/registration/TypedRegistrations.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/Dialogs.h"

namespace {

// The local customer made for an accounting customer of the linked file (never another
// company's of the same Id; its record made again holding its URSSAF client identifier
// followed); an empty one when none is (or when it cannot be read).
QCoro::Task<CustomerModel> localCustomerOf(QuarvoComptaCustomerModel accounting)
{
    const CustomerOfAccountingRow found = co_await CustomerOfAccountingRow::find(accounting);
    co_return found.customer;
}

} // namespace

// Marks a customer's registration road as under way for as long as it lives.
class QuarvoComptaCustomerList::RegistrationGuard
{
public:
    RegistrationGuard(QuarvoComptaCustomerList *list, qint64 key)
        : _list(list)
        , _key(key)
    {
        _registering.insert(_key);
    }
    ~RegistrationGuard() { _registering.remove(_key); }
    RegistrationGuard(const RegistrationGuard &) = delete;
    RegistrationGuard &operator=(const RegistrationGuard &) = delete;

    // The row shows the call to URSSAF from now until `endCall` or the end of the road.
    void beginCall()
    {
        if (!_list)
            return;
        _list->_calling.insert(_key);
        _list->rebuildGrid();
    }
    void endCall()
    {
        if (!_list || !_list->_calling.remove(_key))
            return;
        _list->rebuildGrid();
    }

private:
    QPointer<QuarvoComptaCustomerList> _list;
    qint64 _key;
};

// Every argument of an awaited call is a named local: GCC 12 may destroy a temporary of a
// co_await expression twice.
QCoro::Task<>
QuarvoComptaCustomerList::registration(std::optional<CustomerModel> datas,
                                       std::optional<QuarvoComptaCustomerModel> qvoDatas)
{
    const qint64 key = qvoDatas ? qvoDatas->Id : (datas ? datas->IdCustomerQVO : -1);
    if (_registering.contains(key))
        co_return;
    QPointer<QuarvoComptaCustomerList> self(this);
    RegistrationGuard guard(this, key);
    // A registration stores its customer: refused while the own file is damaged.
    const bool damaged = co_await OwnDatabaseRefusal::refused(self);
    if (damaged || !self)
        co_return;
    // Another provider's accounting file: told before anything is typed.
    const QPointer<QWidget> over(self.data());
    const QString refusedTitle = CustomerRegistration::failureTitle();
    const QString notDone = QStringLiteral("Aucune inscription n'est faite");
    const bool otherProvider = co_await ProviderNotice::refused(over, refusedTitle, notDone);
    if (otherProvider || !self)
        co_return;
    // A row whose names share nothing with those of its customer: the user says first whether
    // it is that customer.
    if (qvoDatas) {
        const CustomerModel local = co_await localCustomerOf(*qvoDatas);
        const bool goOn = co_await namesAnswered(local, *qvoDatas);
        if (!goOn || !self)
            co_return;
    }
    // "Inscrire" on a customer URSSAF holds already (its mark missing from this file): the
    // person is never posted twice.
    if (qvoDatas && !qvoDatas->UrssafApiRegistration) {
        const CustomerModel local = co_await localCustomerOf(*qvoDatas);
        if (local.isNotEmpty() && !local.AtpIdClient.isEmpty()) {
            co_await self->registeredAlready(local, *qvoDatas);
            co_return;
        }
    }

    for (;;) {
        const QString prefix = QStringLiteral("Pour inscrire un client");
        // The row shows the wait for the URSSAF connection as it shows the call.
        const ApiUtils::PressBusy busy = [&guard](bool waiting) {
            if (waiting)
                guard.beginCall();
            else
                guard.endCall();
        };
        if (!co_await ApiUtils::connectForUser(self.data(), prefix, busy))
            co_return;
        std::optional<CustomerModel> customer = datas;
        if (qvoDatas) {
            const CustomerModel local = co_await localCustomerOf(*qvoDatas);
            if (local.isNotEmpty() && local.IdCustomerQVO != -1)
                customer = local;
            // Typed for a registration that did not go through: offered again as typed.
            if (const std::optional<CustomerModel> typed = TypedRegistrations::of(key))
                customer = *typed;
        }
        if (!self)
            co_return;
        const ShowCustomerEditOptions registrationMode{.id = -1, .isRegistration = true};
        const ModalDialogReturn edited =
            co_await ShowCustomerEdit(self, customer, qvoDatas, registrationMode);
        if (!edited.ok() || !edited.customer) {
            TypedRegistrations::forget(key);
            co_return;
        }
        CustomerModel typed = *edited.customer;
        TypedRegistrations::keep(key, typed);
        // The accounting customer the registration is for: its write goes onto it only.
        if (qvoDatas)
            typed.takeAccountingIdentity(*qvoDatas);
        // The doubt is kept apart from the customer's columns: read as stored.
        typed.AtpUnconfirmedRegistrationDate = CustomerRegistering::unconfirmedSince(typed);
        // A registration URSSAF did not confirm is sent again only when the user says so.
        if (typed.AtpUnconfirmedRegistrationDate) {
            if (!self)
                co_return;
            const QString question = CustomerRegistration::resendQuestion(typed);
            const QString title = CustomerRegistration::unconfirmedTitle();
            const ShowConfirmOptions yesNo{.buttons = dialogButtons::yesno, .dismissible = false};
            const dialogReturn resend = co_await Dialogs::showConfirm(self, question, title, yesNo);
            if (!resend.ok())
                co_return;
        }

        guard.beginCall();
        const CustomerRegistered registered = co_await CustomerRegistering::registerCustomer(typed);
        guard.endCall();
        const ApiResponse &answer = registered.answer;
        // Every outcome is told, over the list while it lives, else over the main window.
        const QPointer<QWidget> list(self.data());
        const QPointer<QWidget> context = OutcomeWindow::over(list);
        if (self)
            self->loadUnconfirmed();
        if (!context)
            co_return;
        switch (registered.outcome) {
        case CustomerRegistered::Outcome::busy:
            co_return;
        case CustomerRegistered::Outcome::wiping: {
            const ShowInformationOptions wiping{
                .messageText =
                    backupUtils::wipeUnderWayText() +
                    QStringLiteral("\u00A0: l'inscription n'a pas été envoyée.\nInscrivez "
                                   "le client une fois l'opération terminée."),
                .title = CustomerRegistration::failureTitle(),
                .type = dialogInformations::error};
            co_await Dialogs::showInformation(context, wiping);
            co_return;
        }
        case CustomerRegistered::Outcome::otherProvider: {
            const ShowInformationOptions refused{
                .messageText = registered.provider.text() + u'\n' + notDone +
                               QStringLiteral(" avec le fichier comptable d'un autre "
                                              "prestataire\u00A0: rien n'a été envoyé à "
                                              "l'Urssaf. ") +
                               LinkedProvider::remedyText(),
                .title = refusedTitle,
                .type = dialogInformations::error};
            co_await Dialogs::showInformation(context, refused);
            co_return;
        }
        case CustomerRegistered::Outcome::providerUnchecked: {
            const ShowInformationOptions notSent{
                .messageText =
                    CustomerRegistration::providerUncheckedText(typed, registered.providerFailure),
                .title = CustomerRegistration::failureTitle(),
                .type = dialogInformations::error};
            co_await Dialogs::showInformation(context, notSent);
            co_return;
        }
        case CustomerRegistered::Outcome::doubtNotKept: {
            const ShowInformationOptions notSent{
                .messageText =
                    CustomerRegistration::doubtNotKeptText(typed, registered.doubtFailure),
                .title = CustomerRegistration::failureTitle(),
                .type = dialogInformations::error};
            co_await Dialogs::showInformation(context, notSent);
            co_return;
        }
        case CustomerRegistered::Outcome::inDoubt: {
            const ShowInformationOptions told{.dismissible = false,
                                              .messageText = CustomerRegistration::unconfirmedText(
                                                  typed, answer, registered.remembered),
                                              .title = CustomerRegistration::unconfirmedTitle(),
                                              .type = dialogInformations::error};
            co_await Dialogs::showInformation(context, told);
            co_return;
        }
        case CustomerRegistered::Outcome::accepted: {
            TypedRegistrations::forget(key);
            const RegistrationWrites &writes = registered.writes;
            if (self && writes.accounting == RegistrationWrites::Accounting::written)
                self->markRegistered(typed.IdCustomerQVO, writes.idClient);
            ShowInformationOptions told{
                .dismissible = false,
                .messageText = CustomerRegistration::successText(typed, writes.idClient),
                .title = CustomerRegistration::successTitle(),
                .type = dialogInformations::successfull};
            if (writes.accounting == RegistrationWrites::Accounting::notFound)
                WritesAwaitingTheirFile::markTold(WritesAwaitingTheirFile::Write::registration,
                                                  writes.localId);
            if (!writes.complete()) {
                told.messageText = CustomerRegistration::incompleteText(typed, writes);
                told.title = CustomerRegistration::incompleteTitle();
                told.type = dialogInformations::error;
            }
            co_await Dialogs::showInformation(context, told);
            co_return;
        }
        case CustomerRegistered::Outcome::tokenRefused: {
            const ShowInformationOptions refused{.messageText =
                                                     CustomerRegistration::tokenRefusedText(),
                                                 .title = CustomerRegistration::failureTitle(),
                                                 .type = dialogInformations::error};
            co_await Dialogs::showInformation(context, refused);
            co_return;
        }
        case CustomerRegistered::Outcome::refused:
            break;
        }
        if (!self) {
            // The entry cannot be corrected without its list: the refusal is told alone.
            const ShowInformationOptions refused{.dismissible = false,
                                                 .messageText =
                                                     CustomerRegistration::refusalText(answer),
                                                 .title = CustomerRegistration::failureTitle(),
                                                 .type = dialogInformations::error};
            co_await Dialogs::showInformation(context, refused);
            co_return;
        }
        const QString failure = CustomerRegistration::failureText(answer);
        const QString title = CustomerRegistration::failureTitle();
        const ShowConfirmOptions yesNo{.buttons = dialogButtons::yesno, .dismissible = false};
        const dialogReturn again = co_await Dialogs::showConfirm(self, failure, title, yesNo);
        if (!again.ok())
            co_return;
        datas = typed;
        qvoDatas.reset();
    }
}

QCoro::Task<> QuarvoComptaCustomerList::registeredAlready(CustomerModel local,
                                                          QuarvoComptaCustomerModel row)
{
    QPointer<QuarvoComptaCustomerList> self(this);
    const AccountingCustomerIdentity identity = local.accountingIdentity();
    if (identity.judge(row) == AccountingCustomerJudgement::other) {
        const QString rowName = (row.Name + u' ' + row.ForeName).simplified();
        const ShowInformationOptions told{
            .messageText = CustomerRegistration::anotherPersonText(local, rowName),
            .title = CustomerRegistration::failureTitle(),
            .type = dialogInformations::error};
        co_await Dialogs::showInformation(self, told);
        co_return;
    }
    // Written only into the file of the provider the settings name, as the file is now (it may
    // have been edited while linked); a file that cannot be read is not written.
    const QString providerKind = QStringLiteral("registered.provider.%1").arg(row.Id);
    const AccountingProvider::ProviderNow provider =
        co_await AccountingProvider::readNow(providerKind);
    if (provider.unread || provider.provider.isOther()) {
        if (!self)
            co_return;
        const QString text =
            provider.unread
                ? CustomerRegistration::providerUncheckedText(local, *provider.unread)
                : provider.provider.text() +
                      QStringLiteral("\nSa référence n'est pas reportée dans le fichier comptable "
                                     "d'un autre prestataire\u00A0: rien n'a été envoyé à "
                                     "l'Urssaf. ") +
                      LinkedProvider::remedyText();
        const ShowInformationOptions refused{.messageText = text,
                                             .title = CustomerRegistration::failureTitle(),
                                             .type = dialogInformations::error};
        co_await Dialogs::showInformation(self, refused);
        co_return;
    }
    // The same person: the accounting customer is owed URSSAF's identifier, as after a
    // registration. One kept by an earlier release takes the identity of this row.
    if (local.AtpAccountingKey.isEmpty())
        local.takeAccountingIdentity(row);
    const QString idClient = local.AtpIdClient;
    const QDateTime registeredAt = local.AddDate.value_or(QDateTime::currentDateTime());
    const RegistrationWrites writes =
        co_await CustomerRegistering::storeAccepted(local, idClient, registeredAt);
    if (writes.accounting == RegistrationWrites::Accounting::notFound)
        WritesAwaitingTheirFile::markTold(WritesAwaitingTheirFile::Write::registration,
                                          writes.localId);
    if (self && writes.accounting == RegistrationWrites::Accounting::written)
        self->markRegistered(row.Id, idClient);
    const QPointer<QWidget> context = OutcomeWindow::over(QPointer<QWidget>(self.data()));
    if (!context)
        co_return;
    const ShowInformationOptions told{
        .dismissible = false,
        .messageText = CustomerRegistration::alreadyRegisteredText(local, writes),
        .title = CustomerRegistration::alreadyRegisteredTitle(),
        .type = writes.complete() ? dialogInformations::successfull : dialogInformations::error};
    co_await Dialogs::showInformation(context, told);
}

QCoro::Task<bool> QuarvoComptaCustomerList::namesAnswered(CustomerModel local,
                                                          QuarvoComptaCustomerModel row)
{
    const AccountingCustomerIdentity identity = local.accountingIdentity();
    if (local.isEmpty() || identity.judge(row) != AccountingCustomerJudgement::question)
        co_return true;
    QPointer<QuarvoComptaCustomerList> self(this);
    const QString rowName = AccountingCustomerIdentity::namesOf(row).shown();
    const QString question =
        CustomerRegistration::questionText(local, identity.keptNames().shown(), rowName);
    const QString title = CustomerRegistration::questionTitle();
    const ShowConfirmOptions yesNo{.buttons = dialogButtons::yesno, .dismissible = false};
    const dialogReturn same = co_await Dialogs::showConfirm(self, question, title, yesNo);
    if (!self)
        co_return false;
    QString refusal;
    if (same.ok()) {
        try {
            CustomerUtils::confirmAccountingCustomer(local.Id, row);
            co_return true;
        } catch (const std::exception &error) {
            refusal = QStringLiteral("Le client n'a pas pu être enregistré\u00A0: ") +
                      OutsideFailure::forUser(
                          error, QStringLiteral("QuarvoComptaCustomerList.namesAnswered"));
        }
    } else {
        refusal = CustomerRegistration::questionRefusedText(rowName);
    }
    const ShowInformationOptions told{.messageText = refusal,
                                      .title = CustomerRegistration::failureTitle(),
                                      .type = dialogInformations::error};
    co_await Dialogs::showInformation(self, told);
    co_return false;
}

QCoro::Task<> QuarvoComptaCustomerList::edit(QuarvoComptaCustomerModel row)
{
    QPointer<QuarvoComptaCustomerList> self(this);
    // The registration road writes the customer once URSSAF answers: an edit opened meanwhile
    // would work on a copy without URSSAF's identifier.
    if (_registering.contains(row.Id)) {
        const ShowInformationOptions registering{
            .messageText =
                QStringLiteral("L'inscription de ce client à l'Urssaf est en cours\u00A0: "
                               "sa fiche ne peut pas être modifiée pour le moment."),
            .title = QStringLiteral("Modification impossible"),
            .type = dialogInformations::error};
        co_await Dialogs::showInformation(self, registering);
        co_return;
    }
    // An edit stores the customer: refused while the own file is damaged.
    const bool damaged = co_await OwnDatabaseRefusal::refused(self);
    if (damaged || !self)
        co_return;
    const CustomerModel local = co_await localCustomerOf(row);
    if (!self)
        co_return;
    std::optional<CustomerModel> customer;
    std::optional<QuarvoComptaCustomerModel> qvoDatas;
    if (local.isNotEmpty())
        customer = local;
    else
        qvoDatas = row;
    const ShowCustomerEditOptions editMode;
    const ModalDialogReturn edited = co_await ShowCustomerEdit(self, customer, qvoDatas, editMode);
    if (!edited.ok() || !edited.customer)
        co_return;
    CustomerModel typed = *edited.customer;
    // A local customer made now is this accounting customer's: it keeps its identity.
    if (qvoDatas)
        typed.takeAccountingIdentity(*qvoDatas);
    QString failure;
    try {
        switch (CustomerEditSave::save(typed)) {
        case CustomerEditSave::Outcome::saved:
            break;
        case CustomerEditSave::Outcome::registeredMeanwhile:
            failure =
                QStringLiteral("Ce client a été inscrit à l'Urssaf pendant la modification "
                               "de sa fiche\u00A0: vos modifications n'ont pas été enregistrées, "
                               "afin de conserver sa référence à l'Urssaf.\nOuvrez à "
                               "nouveau sa fiche pour la modifier.");
            break;
        case CustomerEditSave::Outcome::storedMeanwhile:
            failure =
                QStringLiteral("La fiche de ce client a été créée pendant sa modification\u00A0: "
                               "vos modifications n'ont pas été enregistrées.\nOuvrez à "
                               "nouveau sa fiche pour la modifier.");
            break;
        }
    } catch (const std::exception &error) {
        failure = QStringLiteral("Le client n'a pas pu être enregistré\u00A0: ") +
                  OutsideFailure::forUser(error, QStringLiteral("QuarvoComptaCustomerList.edit"));
    }
    if (failure.isEmpty() || !self)
        co_return;
    const ShowInformationOptions refused{.messageText = failure,
                                         .title = QStringLiteral("Enregistrement impossible"),
                                         .type = dialogInformations::error};
    co_await Dialogs::showInformation(self, refused);
}

#include "app/screens/customer/edit/ShowCustomerEdit.h"

#include "app/data/customer/CustomerHelper.h"
#include "app/screens/customer/edit/CustomerEdit.h"
#include "app/screens/customer/edit/CustomerEditCustomForm.h"
#include "app/screens/json_viewer/JsonDatasText.h"
#include "app/screens/json_viewer/ShowJsonDatasDialog.h"
#include "common/core/sql/SqlError.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/ModalDialogSequence.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/calendar/Today.h"
#include "common/widgets/kit/Glyphs.h"

#include <QDebug>
#include <QPointer>

#include <memory>

namespace {

const QString windowId = QStringLiteral("customer_edit");

// The registration body of the data as they stand, laid out in the JSON viewer, proposed for
// saving under the customer's name. Nothing is checked first.
QCoro::Task<> showRegistrationBody(QPointer<QWidget> context, std::shared_ptr<CustomerEdit> edit)
{
    const CustomerModel customer = edit->customer();
    const QString text = JsonDatasText::layOut(CustomerHelper::toAPIJsonString(customer));
    const QString name = JsonDatasText::fileNameOf(customer.NameDesc());
    if (context)
        co_await ShowJsonDatasDialog(context, text, name);
}

ZuButtonBarItem jsonButton()
{
    return {.key = QStringLiteral("json"),
            .type = ZuButtonBarItemTypes::icon,
            .tooltip = QStringLiteral("Voir les données \nà transmettre"),
            .icon = Glyphs::eye};
}

} // namespace

QCoro::Task<ModalDialogReturn> ShowCustomerEdit(QWidget *context,
                                                std::optional<CustomerModel> customer,
                                                std::optional<QuarvoComptaCustomerModel> qvoDatas,
                                                ShowCustomerEditOptions options)
{
    ModalDialogSequence show(windowId);
    QPointer<QWidget> caller(context);
    auto edit = std::make_shared<CustomerEdit>(options.isRegistration, std::move(qvoDatas));
    try {
        edit->load(options.id, customer);
    } catch (const SqlError &error) {
        qWarning().noquote() << "**ERROR (ShowCustomerEdit.load) =>" << error.what();
        co_return show.result;
    }
    if (!caller)
        co_return show.result;

    // The form may report a last change (a field left) after the sequence has ended.
    auto frame = std::make_shared<QPointer<CustomModalDialog>>();
    auto *form = new CustomerEditCustomForm(edit, [edit, frame](const CustomerModel &changed) {
        edit->setCustomer(changed);
        // Corrected as OK would judge it: the texts under the fields tell them as they are.
        edit->judgeAgain(Today::now());
        if (*frame)
            Pages::rebuildAllChildren(*frame);
    });
    *frame = new CustomModalDialog(
        form, ModalDialogActionButtons::okcancel, false, 1000,
        {.height = 800,
         .title = QStringLiteral("Inscription d'un client au service Tiers de Prestation"),
         .titleShadowOnScrollOnly = true,
         .bodyMargin = QMargins(10, 10, 10, 0),
         .buttonsBarItems = {jsonButton()},
         .onButtonsBarAction =
             [edit, form](const QString &key) {
                 if (key == u"json")
                     showRegistrationBody(form, edit);
             },
         .onResult =
             [&show, edit, form, frame](const ModalDialogReturn &pressed) {
                 show.result = pressed;
                 if (pressed.ok()) {
                     // A birth date still being typed is judged as typed.
                     form->finishTyping();
                     if (!edit->check(Today::now())) {
                         // The keyboard, and a screen reader with it, goes to the first
                         // field in error, which tells its error.
                         form->focusFirstError();
                         Pages::rebuildAllChildren(*frame);
                         return;
                     }
                     show.result.customer = std::make_shared<CustomerModel>(edit->customer());
                 }
                 Pages::pop(form);
             }});
    co_return co_await show.run(*frame);
}

#include "app/screens/customer/edit/ShowCustomerEdit.h"

#include "app/screens/customer/edit/CustomerEdit.h"
#include "app/screens/customer/edit/CustomerEditCustomForm.h"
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
        if (*frame)
            Pages::rebuildAllChildren(*frame);
    });
    *frame = new CustomModalDialog(
        form, ModalDialogActionButtons::okcancel, false, 1000,
        {.height = 800,
         .title = QStringLiteral("Inscription d'un client au service Tiers de Prestation"),
         .titleShadowOnScrollOnly = true,
         .bodyMargin = QMargins(10, 10, 10, 0),
         .onResult = [&show, edit, form, frame](const ModalDialogReturn &pressed) {
             show.result = pressed;
             if (pressed.ok()) {
                 if (!edit->check(Today::now())) {
                     Pages::rebuildAllChildren(*frame);
                     return;
                 }
                 show.result.customer = std::make_shared<CustomerModel>(edit->customer());
             }
             Pages::pop(form);
         }});
    co_return co_await show.run(*frame);
}

/*
 * Turns the damage recorded by OwnDatabaseDamage into a yes or no for the caller, showing the
 * notice on the way when there is one.
 */
#include "app/screens/common/OwnDatabaseRefusal.h"

#include "common/core/database/OwnDatabaseDamage.h"
#include "common/core/database/OwnDatabaseNotice.h"
#include "common/widgets/dialogs/Dialogs.h"

namespace OwnDatabaseRefusal {

QCoro::Task<bool> refused(QWidget *context)
{
    if (!OwnDatabaseDamage::found())
        co_return false;
    // A named record: GCC 12 destroys a braced temporary of a co_await expression twice.
    const ShowInformationOptions notice{.messageText =
                                            OwnDatabaseNotice::text(FailureKind::damaged),
                                        .title = OwnDatabaseNotice::shortText(FailureKind::damaged),
                                        .type = dialogInformations::error};
    // Without a widget the notice is skipped, yet the answer stays true, so the caller still
    // writes nothing.
    if (context)
        co_await Dialogs::showInformation(context, notice);
    co_return true;
}

} // namespace OwnDatabaseRefusal

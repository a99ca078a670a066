/*
 * Shows the search list in a modal frame and returns the result the list ended with. The settings
 * are loaded first, then the list is built, framed and run by a ModalDialogSequence; the list's
 * onReturn writes its result into that sequence and pops the page.
 */
#include "app/screens/search/ShowAtpSearchDialog.h"

#include "app/data/settings/SettingData.h"
#include "app/screens/search/SearchResultList.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/ModalDialogSequence.h"
#include "common/desktop/windows_manager/Pages.h"

#include <QDebug>
#include <QPointer>

#include <exception>
#include <memory>

QCoro::Task<ModalDialogReturn> ShowAtpSearchDialog(QWidget *context)
{
    Q_UNUSED(context)
    ModalDialogSequence show(QStringLiteral("payment_request_search"));
    try {
        setting::data->load();
    } catch (const std::exception &error) {
        // The settings in force stay as they were.
        qWarning() << "ERROR (ShowAtpSearchDialog) :" << error.what();
    }
    // The list ends the dialog once; a second press before the route has gone does nothing.
    auto listRef = std::make_shared<QPointer<SearchResultList>>();
    auto ended = std::make_shared<bool>(false);
    // The callback needs a pointer to the list that is still being constructed, so it holds a
    // shared QPointer filled in just below. `show` can be captured by reference because it lives
    // in this coroutine until run() has completed.
    auto *list =
        new SearchResultList({.onReturn = [&show, listRef, ended](const ModalDialogReturn &result) {
            if (*ended)
                return;
            *ended = true;
            show.result = result;
            Pages::pop(*listRef);
        }});
    *listRef = list;
    list->setFixedHeight(SearchResultList::listHeight);
    auto *frame = new CustomModalDialog(
        list, ModalDialogActionButtons::none, false, 900,
        {.height = SearchResultList::listHeight,
         .title = QStringLiteral("Recherche d'informations sur les demandes de paiements"),
         .titleShadowOnScrollOnly = true,
         .bodyMargin = QMargins(0, 10, 0, 0)});
    co_return co_await show.run(frame);
}

/*
 * Checks at each tick whether the question is due, and runs one at a time: tick() filters,
 * askNow() waits for the answer.
 */
#include "app/shell/connection/CredentialsQuestionKeeper.h"

#include "app/data/accounting/company/LinkedProvider.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/settings/CredentialsQuestion.h"
#include "app/shell/AppFlags.h"
#include "common/desktop/windows_manager/ModalRoute.h"

CredentialsQuestionKeeper::CredentialsQuestionKeeper(QWidget &window)
    : _window(&window)
{
}

CredentialsQuestionKeeper::~CredentialsQuestionKeeper()
{
    *_alive = false;
}

void CredentialsQuestionKeeper::tick()
{
    if (!AppFlags::appInitialized || _asking || !_window)
        return;
    if (!CredentialsQuestion::askedInForce() || ModalRoute::top())
        return;
    const ProviderNumbers read = ProviderNumbers::ofSettings(setting::data->company);
    const QString key =
        read.nova + u'/' + read.siren + u'/' + SettingCredentialsData::digestOf(ApiAccess.clientId);
    if (key == _askedFor)
        return;
    // Noted before asking, so that a question closed without an answer does not come back at the
    // next tick.
    _askedFor = key;
    askNow();
}

QCoro::Task<void> CredentialsQuestionKeeper::askNow()
{
    _asking = true;
    // The frame's own copy: after the await the keeper may be gone, so no member may be touched
    // before this flag is read.
    const std::shared_ptr<bool> alive = _alive;
    co_await CredentialsQuestion::settle(_window);
    if (!*alive)
        co_return;
    _asking = false;
    // The connection state and what the home page says follow the answer.
    AppFlags::shellRebuildRequested = true;
}

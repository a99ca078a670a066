#pragma once

#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <memory>

class QWidget;

// Asks over the main window whether the stored URSSAF credentials are the provider's of numbers
// in force they were not confirmed for (CredentialsQuestion), whichever road brought those
// numbers without the settings' "Ok": the copy from an accounting file linked (at start-up or
// later, a restore's emptied settings included) or the settings store edited; or whether
// credentials other than those confirmed for the folder (the pair an earlier release shared)
// are its provider's. It asks once per numbers and credentials in a run, once the start-up has
// finished and when no dialog is shown; until the answer nothing goes to URSSAF
// (ApiAccessDatas::servedNumbers), and a user's action that needs URSSAF asks again
// (ApiUtils::connectForUser). UI thread; run from the shell's tick.
class CredentialsQuestionKeeper
{
public:
    explicit CredentialsQuestionKeeper(QWidget &window);
    ~CredentialsQuestionKeeper();
    CredentialsQuestionKeeper(const CredentialsQuestionKeeper &) = delete;
    CredentialsQuestionKeeper &operator=(const CredentialsQuestionKeeper &) = delete;

    void tick();

private:
    QCoro::Task<void> askNow();

    QPointer<QWidget> _window;
    // The numbers and credentials last asked about (NOVA and SIREN digits, client-id digest).
    QString _askedFor;
    bool _asking = false;
    // False once the keeper is gone: a question still open then ends without it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

#include "app/data/api/FolderCredentials.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/settings/SettingData.h"
#include "common/core/platform/SecureStore.h"

#include <QDebug>

#include <memory>

namespace {

const QString folderIdName = QStringLiteral("client-id");
const QString folderSecretName = QStringLiteral("client-secret");

// A pair as the secure store holds it under one folder's keys.
struct FolderPair
{
    bool found = false;
    bool failed = false;
    QString id;
    QString secret;

    bool whole() const { return !id.isEmpty() && !secret.isEmpty(); }
};

struct FolderFound
{
    FolderCredentials::Source source = FolderCredentials::Source::none;
    // The shared pair read for the folder, while it is not its own.
    QString sharedId;
    QString sharedSecret;
};

FolderFound &folderState()
{
    static FolderFound state;
    return state;
}

QCoro::Task<FolderPair> readFolderPair(std::shared_ptr<SecureStore> store, QString folder)
{
    using Status = SecureStore::ReadResult::Status;
    const SecureStore::ReadResult id =
        co_await store->read(ApiAccessDatas::credentialKeyOf(folderIdName, folder));
    const SecureStore::ReadResult secret =
        co_await store->read(ApiAccessDatas::credentialKeyOf(folderSecretName, folder));
    co_return FolderPair{.found = id.found() || secret.found(),
                         .failed = id.status == Status::failed || secret.status == Status::failed,
                         .id = id.value,
                         .secret = secret.value};
}

QCoro::Task<bool> writeFolderPair(std::shared_ptr<SecureStore> store, QString folder,
                                  FolderPair pair)
{
    const bool id =
        co_await store->write(ApiAccessDatas::credentialKeyOf(folderIdName, folder), pair.id);
    const bool secret = co_await store->write(
        ApiAccessDatas::credentialKeyOf(folderSecretName, folder), pair.secret);
    co_return id &&secret;
}

QCoro::Task<void> removeFolderPair(std::shared_ptr<SecureStore> store, QString folder)
{
    const bool id = co_await store->remove(ApiAccessDatas::credentialKeyOf(folderIdName, folder));
    const bool secret =
        co_await store->remove(ApiAccessDatas::credentialKeyOf(folderSecretName, folder));
    if (!id || !secret)
        qWarning("FolderCredentials => ERROR: an entry left by an earlier release stays");
}

// Written under the folder's identity, then removed under the name it had: no secret is left
// under a name no folder uses. Not written: held for this run, left where it was.
QCoro::Task<void> takeOverPair(std::shared_ptr<SecureStore> store, QString identity, QString from,
                               FolderPair pair)
{
    const bool written = co_await writeFolderPair(store, identity, pair);
    if (written)
        co_await removeFolderPair(store, from);
    else
        qWarning("FolderCredentials => ERROR: the credentials could not be taken over");
}

void holdPair(const FolderPair &pair)
{
    ApiAccess.clientId = pair.id;
    ApiAccess.clientSecret = pair.secret;
}

// A confirmation an earlier release wrote named no credentials: those it was written beside.
void bindEarlierConfirmation(const QString &clientId)
{
    SettingCredentialsData record = setting::data->credentials;
    if (!record.confirmedWithoutCredentials() || clientId.isEmpty())
        return;
    record.clientiddigest = SettingCredentialsData::digestOf(clientId);
    if (!SettingCredentialsData::keepInForce(record))
        qWarning("FolderCredentials => ERROR: the confirmation could not be bound");
}

// The folder's confirmation names credentials it should hold.
bool confirmationNamesCredentials()
{
    const SettingCredentialsData &record = setting::data->credentials;
    return !record.clientiddigest.isEmpty() ||
           (record.confirmedWithoutCredentials() && !record.judgedFromEarlierStore);
}

} // namespace

QCoro::Task<void> FolderCredentials::load(DataFolderIdentity::Settled folder, QString dataRoot)
{
    reset();
    ApiAccess.clientId.clear();
    ApiAccess.clientSecret.clear();
    ApiAccess.credentialsFolder = folder.identity;
    const std::shared_ptr<SecureStore> store = ApiAccess.secureStore;
    if (folder.identity.isEmpty()) {
        // Without an identity nothing is the folder's: no other folder's keys are read (the
        // own database that could not give one is told by its own notice).
        qWarning("FolderCredentials.load() => ERROR: no folder identity");
        co_return;
    }
    if (!store) {
        qWarning("FolderCredentials.load() => ERROR: no secure store");
        folderState().source = Source::unreadable;
        co_return;
    }
    FolderFound &state = folderState();

    const FolderPair own = co_await readFolderPair(store, folder.identity);
    const FolderPair atPath = co_await readFolderPair(store, dataRoot);
    if (own.failed || atPath.failed) {
        state.source = Source::unreadable;
        co_return;
    }
    if (own.found) {
        holdPair(own);
        state.source = Source::own;
        // Left under this path by a folder that was here before: nobody's now.
        if (atPath.found)
            co_await removeFolderPair(store, dataRoot);
        co_return;
    }
    if (atPath.found) {
        holdPair(atPath);
        state.source = Source::own;
        bindEarlierConfirmation(atPath.id);
        co_await takeOverPair(store, folder.identity, dataRoot, atPath);
        co_return;
    }
    if (!folder.copiedFrom.isEmpty()) {
        // A copy keeps the credentials of the folder it was copied from, which keeps them too.
        const FolderPair inherited = co_await readFolderPair(store, folder.copiedFrom);
        if (inherited.found && !inherited.failed) {
            holdPair(inherited);
            state.source = Source::own;
            // Awaited into a variable: GCC 12 mishandles a co_await inside a condition.
            const bool written = co_await writeFolderPair(store, folder.identity, inherited);
            if (!written)
                qWarning("FolderCredentials.load() => ERROR: a copy's credentials not written");
            co_return;
        }
    }
    const FolderPair shared = co_await readFolderPair(store, QString());
    if (shared.failed) {
        state.source = Source::unreadable;
        co_return;
    }
    if (shared.whole()) {
        holdPair(shared);
        const SettingCredentialsData &record = setting::data->credentials;
        // The first start beside the numbers the earlier release served them with.
        if (record.judgedFromEarlierStore && record.confirmed) {
            state.source = Source::own;
            bindEarlierConfirmation(shared.id);
            co_await takeOverPair(store, folder.identity, QString(), shared);
            co_return;
        }
        state.source = Source::shared;
        state.sharedId = shared.id;
        state.sharedSecret = shared.secret;
        co_return;
    }
    state.source = confirmationNamesCredentials() ? Source::missing : Source::none;
}

FolderCredentials::Source FolderCredentials::source()
{
    return folderState().source;
}

bool FolderCredentials::holdsSharedPair()
{
    const FolderFound &state = folderState();
    return state.source == Source::shared && ApiAccess.clientId == state.sharedId &&
           ApiAccess.clientSecret == state.sharedSecret;
}

QString FolderCredentials::shortReason()
{
    if (ApiAccess.checkLogin())
        return {};
    switch (folderState().source) {
    case Source::missing:
        return QStringLiteral("identifiants Urssaf introuvables");
    case Source::unreadable:
        return QStringLiteral("trousseau sécurisé illisible");
    default:
        return {};
    }
}

QString FolderCredentials::reason()
{
    if (ApiAccess.checkLogin())
        return {};
    switch (folderState().source) {
    case Source::missing:
        return QStringLiteral(
            "Les identifiants Urssaf de ce dossier de données ne sont pas dans le trousseau "
            "sécurisé de ce système (dossier déplacé ou copié par une version précédente de "
            "l'application, ou restauré sur un autre ordinateur). Saisissez-les\u00A0: ils "
            "seront gardés pour ce dossier, où qu'il soit. Rien n'est envoyé à l'Urssaf sans "
            "eux.");
    case Source::unreadable:
        return QStringLiteral(
            "Le trousseau sécurisé du système (gestionnaire d'identifiants) n'a pas pu être lu "
            "au démarrage\u00A0: les identifiants Urssaf de ce dossier de données ne sont pas "
            "disponibles. Vérifiez que le trousseau est disponible puis redémarrez "
            "l'application, ou saisissez-les.");
    default:
        return {};
    }
}

QCoro::Task<void> FolderCredentials::confirmed()
{
    if (!holdsSharedPair())
        co_return;
    FolderFound &state = folderState();
    const std::shared_ptr<SecureStore> store = ApiAccess.secureStore;
    const QString identity = ApiAccess.credentialsFolder;
    state.source = Source::own;
    const FolderPair pair{.found = true, .id = state.sharedId, .secret = state.sharedSecret};
    state.sharedId.clear();
    state.sharedSecret.clear();
    if (!store || identity.isEmpty())
        co_return;
    co_await takeOverPair(store, identity, QString(), pair);
}

void FolderCredentials::reset()
{
    folderState() = FolderFound{};
}

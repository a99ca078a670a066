#include "common/versioning/ProductVersioning.h"

#include "common/core/platform/ConnectivityProbe.h"
#include "common/versioning/ProductVersioningDataSet.h"

#include <QDebug>

namespace {

struct SharedState
{
    ProductVersioningEnvironment environment;
    ProductVersioningModel data;
    bool updateAvailable = false;
    bool checkRunning = false;
};

SharedState &state()
{
    static SharedState shared;
    return shared;
}

// Clears the running flag however the check ends.
class RunningCheck
{
public:
    RunningCheck() { state().checkRunning = true; }
    ~RunningCheck() { state().checkRunning = false; }
    RunningCheck(const RunningCheck &) = delete;
    RunningCheck &operator=(const RunningCheck &) = delete;
};

} // namespace

ProductVersioningEnvironment &ProductVersioning::environment()
{
    return state().environment;
}

const ProductVersioningModel &ProductVersioning::data()
{
    return state().data;
}

bool ProductVersioning::updateAvailable()
{
    return state().updateAvailable;
}

bool ProductVersioning::checkRunning()
{
    return state().checkRunning;
}

bool ProductVersioning::connected()
{
    ConnectivityProbe *probe = environment().connectivity;
    if (!probe)
        return false;
    const std::optional<QList<ConnectionKind>> kinds = probe->activeConnections();
    return kinds && countsAsConnected(*kinds);
}

QCoro::Task<bool> ProductVersioning::check(ProductVersioningDataSet &dataSet)
{
    if (state().checkRunning || !connected())
        co_return false;
    const RunningCheck running;
    if (!co_await dataSet.download())
        co_return false;
    if (!dataSet.loadFromTemporaryFilePath())
        co_return false;
    if (dataSet.isNotEmpty()) {
        state().data = dataSet.dataFromProductAlias(environment().applicationAlias);
        qDebug().noquote() << QStringLiteral("ProductVersioning.data=") + state().data.toString();
        if (!state().data.isEmpty() && state().data.Version_Number > environment().runningVersion)
            state().updateAvailable = true;
    }
    co_return true;
}

QUrl ProductVersioning::downloadUrl()
{
    const QString text = data().Version_Url.trimmed();
    if (text.isEmpty())
        return {};
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.scheme() != QLatin1String("https") ||
        url.host().isEmpty() || !url.userInfo().isEmpty())
        return {};
    return url;
}

void ProductVersioning::openDownloadPage()
{
    const QUrl url = downloadUrl();
    if (url.isEmpty() || !environment().openUrl)
        return;
    environment().openUrl(url);
}

void ProductVersioning::reset()
{
    state() = SharedState{};
}

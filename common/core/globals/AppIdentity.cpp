#include "common/core/globals/AppIdentity.h"

#include "common/core/product/Product.h"

namespace {

AppIdentity identityInForce;

// The publisher's hosts; the site serves the manual under /download/usermanual/.
const QString publisherHost = QStringLiteral("www.halvern.fr");

} // namespace

AppIdentity AppIdentity::forVersion(const QString &versionText)
{
    AppIdentity identity;
    identity.applicationTitle = QStringLiteral("Quarvo Urssaf - Avance Immédiate");
    identity.twoLineTitle = QStringLiteral("Quarvo Urssaf\nAvance Immédiate");
    identity.applicationAlias = QStringLiteral("quarvo_desk");
    identity.versionText = versionText.section(QLatin1Char('+'), 0, 0);
    identity.versionNumber = product::packageVersionOf(identity.versionText);
    identity.webSiteHost = publisherHost;
    identity.downloadHost = publisherHost;
    identity.manualFileName = identity.applicationAlias + QStringLiteral("_desktop_manual-fr.pdf");
    return identity;
}

const AppIdentity &AppIdentity::current()
{
    return identityInForce;
}

void AppIdentity::set(AppIdentity identity)
{
    identityInForce = std::move(identity);
}

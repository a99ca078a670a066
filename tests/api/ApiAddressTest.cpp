#include "app/data/api/ApiAddress.h"
#include "app/data/api/ApiAccessDatas.h"

#include <gtest/gtest.h>

TEST(ApiAddressRule, httpsAnywhereAndPlainHttpOnLoopbackOnly)
{
    struct Case
    {
        const char *address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://api.urssaf.fr/", true},
        {"https://10.0.0.5:8443/", true},
        {"http://127.0.0.1:8080/", true},
        {"http://127.45.3.2/", true},
        {"http://[::1]:9000/", true},
        {"http://localhost/", true},
        {"http://LOCALHOST:81/", true},
        {"http://api.urssaf.fr/", false},
        {"http://192.168.1.10/", false},
        {"http://128.0.0.1/", false},
        {"http://localhost.example.com/", false},
        {"http://127.0.0.1.nip.io/", false},
        {"http://[::2]/", false},
        {"https://user:pass@api.urssaf.fr/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///tmp/x", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(ApiAddress::isAllowed(QUrl(QString::fromLatin1(c.address))), c.allowed);
    }
}

TEST(ApiAddressRule, endpointsFollowTheBaseAddress)
{
    const QString path = QStringLiteral("atp/v1/tiersPrestations/particulier");
    EXPECT_EQ(ApiAddress::endpoint(QUrl(QStringLiteral("https://api.urssaf.fr/")), path),
              QUrl(QStringLiteral("https://api.urssaf.fr/atp/v1/tiersPrestations/particulier")));
    EXPECT_EQ(ApiAddress::endpoint(QUrl(QStringLiteral("http://127.0.0.1:81/mock")), path),
              QUrl(QStringLiteral("http://127.0.0.1:81/mock/atp/v1/tiersPrestations/particulier")));
    EXPECT_EQ(ApiAddress::endpoint(QUrl(QStringLiteral("https://h/base/?q=1#f")), path),
              QUrl(QStringLiteral("https://h/base/atp/v1/tiersPrestations/particulier")));
}

TEST(ApiAddressRule, productionIsTheDefaultAndTheTestEnvironmentSelectable)
{
    EXPECT_EQ(ApiAccessDatas().apiBaseUrl, QUrl(QStringLiteral("https://api.urssaf.fr/")));
    EXPECT_EQ(ApiAddress::baseUrl(ApiEnvironment::test),
              QUrl(QStringLiteral("https://api-edi.urssaf.fr/")));
    EXPECT_EQ(ApiAccessDatas().transferTimeout, std::chrono::seconds(30));
}

#include "common/email/EmailValidator.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct EmailCase
{
    const char *address;
    bool valid;
};

TEST(EmailValidator, acceptsAndRejectsByTheAddressGrammar)
{
    const EmailCase cases[] = {
        {"jean.dupont@example.org", true},
        {"a@b.c", true},
        {"jean+tag@sub.example.fr", true},
        {"x@example.123abc", true},
        {"x@exa-mple.org", true},
        {"x@bœuf.fr", true},
        {"x@例え.jp", true},
        {"x@bücher.de", false},
        {"jean@example", false},
        {"jean@example.org.", false},
        {"jean@.org", false},
        {"jean@example..org", false},
        {"x@123.456", false},
        {"x@example.org1", false},
        {"élodie@example.org", false},
        {"x@example-.org", false},
        {"x@-example.org", false},
        {"'jean dupont'@example.org", true},
        {"'jean\\'s'@example.org", true},
        {"\"jean dupont\"@example.org", false},
        {"'jean dupont'", false},
        {"'jean dupont@example.org", false},
        {"jean..dupont@example.org", false},
        {".jean@example.org", false},
        {"jean.@example.org", false},
        {"jean", false},
        {"jean@", false},
        {"@example.org", false},
        {"", false},
        {"x@[192.168.0.1]", true},
        {"x@[192.168.0.256]", false},
        {"x@[1.2.3]", false},
        {"x@[1.2.3.4.5]", false},
        {"x@[1234.1.1.1]", false},
        {"x@[192.168.0.1", false},
        {"x@[192.168.0.1]x", false},
        {"x@[IPv6:2001:db8::1]", true},
        {"x@[ipv6:2001:db8:0:0:0:0:0:1]", true},
        {"x@[IPv6:2001:db8:0:0:0:0:1]", false},
        {"x@[IPv6:2001:db8:::1]", false},
        {"x@[IPv6:2001::db8::1]", false},
        {"x@[IPv6:12345::1]", false},
        {"x@[IPv6:::ffff:192.168.0.1]", true},
        {"x@[IPv6:0:0:0:0:0:ffff:192.168.0.1]", true},
        {"x@[IPv6:0:0:0:0:ffff:192.168.0.1]", false},
    };
    for (const EmailCase &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(EmailValidator::validate(QString::fromUtf8(c.address)), c.valid);
    }
}

TEST(EmailValidator, limitsTheLocalPartLabelsAndWholeLength)
{
    const QString domain = QStringLiteral("example.org");
    EXPECT_TRUE(EmailValidator::validate(QString(64, u'a') + u'@' + domain));
    EXPECT_FALSE(EmailValidator::validate(QString(65, u'a') + u'@' + domain));
    EXPECT_TRUE(EmailValidator::validate(QStringLiteral("a@") + QString(63, u'b') +
                                         QStringLiteral(".org")));
    EXPECT_FALSE(EmailValidator::validate(QStringLiteral("a@") + QString(64, u'b') +
                                          QStringLiteral(".org")));

    const QString longDomain =
        QString(63, u'b') + u'.' + QString(63, u'c') + u'.' + QString(61, u'd');
    const QString address254 = QString(64, u'a') + u'@' + longDomain;
    ASSERT_EQ(address254.size(), 254);
    EXPECT_TRUE(EmailValidator::validate(address254));
    EXPECT_FALSE(EmailValidator::validate(address254 + u'e'));
}

TEST(EmailValidator, canRunOnSeveralThreadsAtOnce)
{
    std::vector<std::thread> workers;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&failures, t] {
            for (int i = 0; i < 2000; ++i) {
                const bool good = EmailValidator::validate(QStringLiteral("jean.dupont@ex.org"));
                const bool bad = EmailValidator::validate(QStringLiteral("jean@123.456"));
                if (!good || bad)
                    ++failures[std::size_t(t)];
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(SubdomainType, hasItsTextForm)
{
    EXPECT_EQ(toString(SubdomainType::Numeric), QStringLiteral("SubdomainType.Numeric"));
    EXPECT_EQ(int(SubdomainType::None), 0);
}

} // namespace

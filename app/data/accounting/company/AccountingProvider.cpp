#include "app/data/accounting/company/AccountingProvider.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/data/settings/SettingData.h"

#include <QDebug>
#include <QFuture>
#include <QPromise>

#include <QCoro/QCoroFuture>

#include <memory>

namespace {

struct ProviderReads
{
    // The linking whose companies were read (0: none).
    quint64 readFor = 0;
    QList<ProviderCompany> companies;
    // The linking whose companies are being read, and the end of that read for those who join.
    quint64 readingFor = 0;
    QFuture<void> reading;
};

ProviderReads &providerReads()
{
    static ProviderReads reads;
    return reads;
}

} // namespace

QCoro::Task<LinkedProvider> AccountingProvider::ofLinkedFile()
{
    ProviderReads &reads = providerReads();
    for (;;) {
        const quint64 link = QuarvoCompta::linkId;
        if (!QuarvoCompta::connected || link == 0)
            co_return LinkedProvider{};
        if (reads.readFor == link)
            co_return known();
        if (reads.readingFor != link)
            break;
        QFuture<void> joined = reads.reading;
        co_await joined;
        if (reads.readFor != link)
            co_return known();
    }

    const quint64 link = QuarvoCompta::linkId;
    auto ended = std::make_shared<QPromise<void>>();
    ended->start();
    reads.readingFor = link;
    reads.reading = ended->future();
    // Named: GCC 12 destroys a lambda made inside a co_await expression twice.
    std::function<QList<ProviderCompany>(AccountingReadContext &)> read =
        [](AccountingReadContext &context) {
            return LinkedProvider::readCompanies(context.connection());
        };
    const AccountingRead<QList<ProviderCompany>> companies =
        co_await AccountingWorker::shared().read<QList<ProviderCompany>>(
            QStringLiteral("link.provider"), std::move(read));
    if (companies.ok() && QuarvoCompta::linkId == link) {
        reads.readFor = link;
        reads.companies = companies.value;
    } else if (!companies.ok() && !companies.superseded()) {
        qWarning().noquote() << "**ERROR (AccountingProvider.ofLinkedFile) =>" << companies.error;
    }
    if (reads.readingFor == link)
        reads.readingFor = 0;
    ended->finish();
    if (reads.readFor == link && judged)
        judged();
    co_return known();
}

QCoro::Task<AccountingProvider::ProviderNow> AccountingProvider::readNow(QString kind)
{
    const quint64 link = QuarvoCompta::linkId;
    // Named: GCC 12 destroys a lambda made inside a co_await expression twice.
    std::function<QList<ProviderCompany>(AccountingReadContext &)> read =
        [](AccountingReadContext &context) {
            return LinkedProvider::readCompanies(context.connection());
        };
    const AccountingRead<QList<ProviderCompany>> companies =
        co_await AccountingWorker::shared().read<QList<ProviderCompany>>(kind, std::move(read));
    if (!companies.ok()) {
        qWarning().noquote() << "**ERROR (AccountingProvider.readNow) =>" << companies.error;
        co_return ProviderNow{.unread = companies.failure};
    }
    // Read from another file than the one linked when asked: judged by nothing.
    if (QuarvoCompta::linkId != link)
        co_return ProviderNow{.unread = FailureKind::unexpected};
    ProviderReads &reads = providerReads();
    reads.readFor = link;
    reads.companies = companies.value;
    if (judged)
        judged();
    co_return ProviderNow{.provider =
                              LinkedProvider::judge(setting::data->company, companies.value)};
}

LinkedProvider AccountingProvider::known()
{
    const ProviderReads &reads = providerReads();
    if (!QuarvoCompta::connected || reads.readFor == 0 || reads.readFor != QuarvoCompta::linkId)
        return {};
    return LinkedProvider::judge(setting::data->company, reads.companies);
}

QString AccountingProvider::companyNameOf(const SettingCompanyData &numbers)
{
    const ProviderReads &reads = providerReads();
    if (!QuarvoCompta::connected || reads.readFor == 0 || reads.readFor != QuarvoCompta::linkId)
        return {};
    for (const ProviderCompany &company : reads.companies) {
        if (LinkedProvider::judge(numbers, {company}).verdict == LinkedProvider::Verdict::own)
            return company.name;
    }
    return {};
}

void AccountingProvider::forget()
{
    providerReads() = {};
}

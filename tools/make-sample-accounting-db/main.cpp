// Writes a sample accounting database, shaped like the accounting program's file, to try the
// application by hand: make-sample-accounting-db [--force] <path>

#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingSample.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "make-sample-accounting-db: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a sample accounting database (company, customers, invoices, payments)."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("force"), QStringLiteral("Replace an existing file.")});
    parser.addPositionalArgument(QStringLiteral("path"), QStringLiteral("File to write (.db)."));
    parser.process(application);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    const QString target = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    if (QFileInfo(target).isDir())
        return fail(QStringLiteral("%1 is a folder").arg(target));
    if (QFileInfo::exists(target) && !parser.isSet(QStringLiteral("force")))
        return fail(QStringLiteral("%1 exists; use --force to replace it").arg(target));

    // Written beside the target, then renamed over it: the target is never half written.
    const QString partial =
        target + QStringLiteral(".part-%1").arg(QCoreApplication::applicationPid());
    QFile::remove(partial);
    AccountingSampleCounts counts;
    try {
        AccountingDbBuilder::Options options;
        options.durable = true;
        AccountingDbBuilder db(partial, options);
        counts = AccountingSample::fill(db, QDate::currentDate());
    } catch (const AccountingFixtureError &error) {
        QFile::remove(partial);
        return fail(QString::fromUtf8(error.what()));
    }
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(partial).toStdString(),
                            QFile::encodeName(target).toStdString(), error);
    if (error) {
        QFile::remove(partial);
        return fail(QStringLiteral("cannot write %1: %2")
                        .arg(target, QString::fromStdString(error.message())));
    }
    std::printf("%s: %d customers, %d invoices, %d payments\n", qPrintable(target),
                counts.customers, counts.invoices, counts.payments);
    return 0;
}

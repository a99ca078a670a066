#include "app/data/accounting/company/QuarvoComptaCompanyDataSet.h"

#include "app/data/accounting/QuarvoComptaCommand.h"

using CompanySql = QuarvoComptaCompanySql;

QString CompanySql::select()
{
    return QStringLiteral("SELECT DISTINCT ") + t + QStringLiteral(".* ");
}

QString CompanySql::from()
{
    return QStringLiteral("FROM [") + t + u']';
}

QString CompanySql::orderby()
{
    return QStringLiteral("ORDER BY [") + t + QStringLiteral("].[CompanyName], [") + t +
           QStringLiteral("].[Name]");
}

QuarvoComptaCompanyDataSet::QuarvoComptaCompanyDataSet(const sqlDataSetOptions &options)
    : QuarvoComptaDataSet(QStringLiteral("company"), options)
{
}

QuarvoComptaCompanyDataSet::QuarvoComptaCompanyDataSet(std::shared_ptr<SqliteConnection> connection,
                                                       const sqlDataSetOptions &options)
    : QuarvoComptaDataSet(QStringLiteral("company"), options, std::move(connection))
{
}

QString QuarvoComptaCompanyDataSet::getCommand(bool defaultFilters, const QString &filter,
                                               bool orderBy, bool tableOnly)
{
    const QString t = tableName();
    QuarvoComptaCommand command{.table = t,
                                .select = CompanySql::select(),
                                .from = CompanySql::from(),
                                .orderby = CompanySql::orderby()};
    if (defaultFilters)
        command.addCondition(u'[' + t + QStringLiteral("].[Id_File]!=-1"));
    if (idFilter != -1)
        command.addCondition(u'[' + t + QStringLiteral("].[Id]=") + QString::number(idFilter));
    command.addCondition(filter);
    return command.build(orderBy, tableOnly);
}

RowMap QuarvoComptaCompanyDataSet::toMap(const QuarvoComptaCompanyModel &, bool, bool)
{
    return {};
}

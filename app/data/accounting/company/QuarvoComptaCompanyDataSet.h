#pragma once

#include "app/data/accounting/QuarvoComptaDataSet.h"
#include "app/data/accounting/company/QuarvoComptaCompanyModel.h"

// SQL pieces of COMPANY.
class QuarvoComptaCompanySql
{
public:
    static inline const QString t = QStringLiteral("COMPANY");
    static QString select();
    static QString from();
    // By CompanyName, then Name.
    static QString orderby();
};

// The company rows of the accounting file, read only. Default condition: Id_File not -1.
class QuarvoComptaCompanyDataSet : public QuarvoComptaDataSet<QuarvoComptaCompanyModel>
{
public:
    // Without a connection: rows read elsewhere, statements (QuarvoComptaDataSet).
    explicit QuarvoComptaCompanyDataSet(const sqlDataSetOptions &options = {});
    // The data set reading on `connection` (one of the accounting worker's).
    explicit QuarvoComptaCompanyDataSet(std::shared_ptr<SqliteConnection> connection,
                                        const sqlDataSetOptions &options = {});

    // When not -1, only the company with this Id is selected.
    qint64 idFilter = -1;

    QString getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                       bool tableOnly) override;
    // Nothing is written into the company: an empty map.
    RowMap toMap(const QuarvoComptaCompanyModel &model, bool addId = false,
                 bool calcColumns = false) override;
};

#include "app/data/search/SearchHelper.h"

#include "common/core/values/Guid.h"

SearchModel SearchHelper::New()
{
    const QDateTime now = QDateTime::currentDateTime();
    SearchModel row;
    row.IdKey = Guid::get();
    for (std::optional<QDateTime> SearchModel::*date :
         {&SearchModel::AddDate, &SearchModel::ModDate, &SearchModel::dateNaissanceClient,
          &SearchModel::dateFacture, &SearchModel::dateDebutEmploi, &SearchModel::dateFinEmploi,
          &SearchModel::AdvanceDate, &SearchModel::dateVirement, &SearchModel::RequestSendDate})
        row.*date = now;
    return row;
}

RowMap SearchHelper::toMap(const SearchModel &row)
{
    return sqlModelHelper<SearchModel>::toMap(row, true, true);
}

QString SearchHelper::toJsonString(const SearchModel &row)
{
    if (row.isEmpty())
        return {};
    return sqlColumnValue::jsonText(toMap(row));
}

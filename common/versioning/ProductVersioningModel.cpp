/*
 * Ties the fields of a version row to their column names in one table, and converts rows to and
 * from maps and JSON text. sqlModelHelper does the generic conversion, and the helper here adds
 * the Ads_Date default on reading. JSON text goes from toJsonString() to toString(), which dumps
 * the map made by toMap().
 */
#include "common/versioning/ProductVersioningModel.h"

#include "common/core/records/sqlModelHelper.h"
#include "common/core/values/Date.h"

const sqlColumns<ProductVersioningModel> &ProductVersioningModel::columns()
{
    using M = ProductVersioningModel;
    static const sqlColumns<M> table{
        {"Id", &M::Id},
        {"IdKey", &M::IdKey},
        {"AddDate", &M::AddDate},
        {"ModDate", &M::ModDate},
        {"Deleted", &M::Deleted},
        {"DeletedDate", &M::DeletedDate},
        {"Product_Title", &M::Product_Title},
        {"Product_Alias", &M::Product_Alias},
        {"Version_Date", &M::Version_Date},
        {"Version_Number", &M::Version_Number},
        {"Version_Url", &M::Version_Url},
        {"Ads_Date", &M::Ads_Date, {.noneWhenMissing = true}},
        {"Ads_ImageUrl", &M::Ads_ImageUrl},
        {"Ads_TargetUrl", &M::Ads_TargetUrl},
        {"Ads_Url1", &M::Ads_Url1},
        {"Ads_Url2", &M::Ads_Url2},
        {"Ads_Url3", &M::Ads_Url3},
        {"Comment", &M::Comment},
    };
    return table;
}

QString ProductVersioningModel::toString() const
{
    return QString::fromStdString(ProductVersioningHelper::toMap(*this).toJson().dump());
}

ProductVersioningModel ProductVersioningHelper::fromMap(const RowMap &map)
{
    ProductVersioningModel model = sqlModelHelper<ProductVersioningModel>::fromMap(map);
    // Ads_Date is the one column marked noneWhenMissing, so it can arrive without a value and gets
    // its default here.
    if (!model.Ads_Date)
        model.Ads_Date = Date::minValue();
    return model;
}

RowMap ProductVersioningHelper::toMap(const ProductVersioningModel &model)
{
    return sqlModelHelper<ProductVersioningModel>::toMap(model, true);
}

QString ProductVersioningHelper::toJsonString(const ProductVersioningModel &model)
{
    // Only Id, IdKey, AddDate and ModDate decide emptiness: a model with nothing but a title still
    // gives "".
    if (model.isEmpty())
        return {};
    return model.toString();
}

#pragma once

#include "common/core/records/sqlDataSet.h"
#include "common/versioning/ProductVersioningModel.h"

#include <QCoroTask>
#include <nlohmann/json.hpp>

// The rows of the maker's version file (data set "productversioning", no table). Its JSON
// export is the member "ProductVersioning".
class ProductVersioningDataSet : public sqlDataSet<ProductVersioningModel>
{
public:
    ProductVersioningDataSet();

    ProductVersioningModel fromMap(const RowMap &map) override;
    RowMap toMap(const ProductVersioningModel &model, bool addId = false,
                 bool calcColumns = false) override;
    QString jsonName() const override { return QStringLiteral("ProductVersioning"); }

    // Replaces the rows by the objects of `list` (null reads nothing); an element that is not
    // an object leaves the data set empty. Returns the row count.
    int fromJson(const nlohmann::ordered_json &list);
    // The first row whose Product_Alias is `alias`, exactly; an empty model when none is.
    ProductVersioningModel dataFromProductAlias(const QString &alias) const;

    // Downloads the version file into the temporary folder (ProductVersioningWeb).
    QCoro::Task<bool> download();
    // Reads the downloaded file: an absent or empty file reads nothing (true). False, with the
    // reason printed, when the text does not decode or its "ProductVersioning" member is not
    // an array.
    bool loadFromTemporaryFilePath();
};

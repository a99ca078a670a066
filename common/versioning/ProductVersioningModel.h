#pragma once

#include "common/core/records/sqlColumn.h"
#include "common/core/records/sqlDataSetModel.h"
#include "common/core/sql/RowMap.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One row of the maker's version file: a product, its latest version and where to download
// it.
struct ProductVersioningModel : sqlDataSetModel
{
    qint64 Id = -1;
    QString IdKey;
    std::optional<QDateTime> AddDate;
    std::optional<QDateTime> ModDate;
    bool Deleted = false;
    std::optional<QDateTime> DeletedDate;
    QString Product_Title;
    // The alias of the application the row describes.
    QString Product_Alias;
    std::optional<QDateTime> Version_Date;
    // The latest version as a number, comparable with the running version number.
    double Version_Number = 0;
    // The page the indicator opens to download the new version.
    QString Version_Url;
    std::optional<QDateTime> Ads_Date;
    QString Ads_ImageUrl;
    QString Ads_TargetUrl;
    QString Ads_Url1;
    QString Ads_Url2;
    QString Ads_Url3;
    QString Comment;

    static const sqlColumns<ProductVersioningModel> &columns();
    // Id -1, IdKey empty, neither AddDate nor ModDate.
    bool isEmpty() const { return Id == -1 && IdKey.isEmpty() && !AddDate && !ModDate; }
    // The JSON object of the row, "Id" first, dates as local date-time text.
    QString toString() const;
    void setId(qint64 id) { Id = id; }
    void setModDate(const QDateTime &date) { ModDate = date; }
};

// Conversions of a version row. Reading is lenient: a missing or unusable value gives the
// column's default (Ads_Date: Date::minValue; the other dates as the lenient date reader
// gives them).
class ProductVersioningHelper
{
public:
    static ProductVersioningModel fromMap(const RowMap &map);
    // Keys in column order, "Id" first.
    static RowMap toMap(const ProductVersioningModel &model);
    // The compact JSON text of toMap; "" for an empty model.
    static QString toJsonString(const ProductVersioningModel &model);
};

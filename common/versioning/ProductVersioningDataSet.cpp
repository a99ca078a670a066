/*
 * Holds the version rows in memory and fills them from the downloaded JSON file. Loading takes the
 * text from ProductVersioningIO, picks the "ProductVersioning" member and passes it to fromJson,
 * which builds the rows through ProductVersioningHelper. download() leaves the rows alone, so
 * loadFromTemporaryFilePath() has to follow it.
 */
#include "common/versioning/ProductVersioningDataSet.h"

#include "common/versioning/ProductVersioningIO.h"
#include "common/versioning/ProductVersioningWeb.h"

#include <QDebug>

ProductVersioningDataSet::ProductVersioningDataSet()
    : sqlDataSet(QStringLiteral("productversioning"), {.defaultFilters = false})
{
}

ProductVersioningModel ProductVersioningDataSet::fromMap(const RowMap &map)
{
    return ProductVersioningHelper::fromMap(map);
}

RowMap ProductVersioningDataSet::toMap(const ProductVersioningModel &model, bool, bool)
{
    return ProductVersioningHelper::toMap(model);
}

int ProductVersioningDataSet::fromJson(const nlohmann::ordered_json &list)
{
    // Cleared first, so the early returns below leave no rows: with two objects followed by a
    // number, the two already read are dropped along with `read`.
    clear();
    if (!list.is_array())
        return 0;
    RowList<ProductVersioningModel> read;
    for (const nlohmann::ordered_json &element : list) {
        if (!element.is_object())
            return 0;
        read.append(fromMap(RowMap::fromJson(element)));
    }
    setRows(std::move(read));
    return length();
}

ProductVersioningModel ProductVersioningDataSet::dataFromProductAlias(const QString &alias) const
{
    for (const ProductVersioningModel &row : rows()) {
        if (row.Product_Alias == alias)
            return row;
    }
    return {};
}

QCoro::Task<bool> ProductVersioningDataSet::download()
{
    co_return co_await ProductVersioningWeb::fileDownload();
}

bool ProductVersioningDataSet::loadFromTemporaryFilePath()
{
    const QString text = ProductVersioningIO::load();
    if (text.isEmpty())
        return true;
    try {
        const nlohmann::ordered_json document = nlohmann::ordered_json::parse(text.toStdString());
        // On a document that is not an object find gives end(), so a bare array counts as a
        // missing member.
        const auto member = document.find("ProductVersioning");
        if (member == document.end() || member->is_null()) {
            fromJson(nullptr);
            return true;
        }
        // Caught below, so a wrong type ends like a parse error, with the rows untouched.
        if (!member->is_array())
            throw std::invalid_argument("\"ProductVersioning\" is not an array");
        fromJson(*member);
        return true;
    } catch (const std::exception &error) {
        qWarning().noquote() << "ProductVersioningDataSet.loadFromTemporaryFilePath => ERROR:"
                             << error.what();
        return false;
    }
}

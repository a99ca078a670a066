// Search results: creation, row map and JSON text.

#include "app/data/search/SearchDataSet.h"
#include "app/data/search/SearchHelper.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

TEST(SearchModelTest, newGivesAFreshIdentityAndTheCurrentTimeInEveryDate)
{
    // The two readings of the clock enclose the creation, so each date can be checked without
    // knowing its exact value.
    const QDateTime before = QDateTime::currentDateTime();
    const SearchModel row = SearchHelper::New();
    const QDateTime after = QDateTime::currentDateTime();

    EXPECT_EQ(row.Id, -1);
    EXPECT_EQ(row.IdKey.size(), 36);
    EXPECT_NE(row.IdKey, SearchHelper::New().IdKey);
    // Even dates that have nothing to do with creation, such as the birth date, start as the
    // current time. Code that reads a row therefore can't take a filled date as proof that it was
    // received; the received flags, all off here, tell that.
    for (const auto &date :
         {row.AddDate, row.ModDate, row.dateNaissanceClient, row.dateFacture, row.dateDebutEmploi,
          row.dateFinEmploi, row.AdvanceDate, row.dateVirement, row.RequestSendDate}) {
        ASSERT_TRUE(date.has_value());
        EXPECT_GE(*date, before);
        EXPECT_LE(*date, after);
    }
    EXPECT_TRUE(row.statutCode.isEmpty());
    EXPECT_EQ(row.mntVirement, 0);
    EXPECT_FALSE(row.received.any());
    // A new row counts as filled although its Id is -1 and its status is blank, unlike a default
    // SearchModel.
    EXPECT_TRUE(row.isNotEmpty());
}

TEST(SearchModelTest, theRowMapListsEveryFieldInOrderWithStoredDateTexts)
{
    // Built directly rather than with New, so that the dates not set here stay absent.
    SearchModel row;
    row.Id = 3;
    row.IdKey = QStringLiteral("key");
    row.AddDate = QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15, 42));
    row.statutLibelle = QStringLiteral("Validée");
    row.mntVirement = 12.5;

    const RowMap map = SearchHelper::toMap(row);
    // The comparison covers the order as well as the names: a field added to the map or moved
    // within it has to be changed here too. The received flags and receivedAt are not part of the
    // map.
    const QStringList expectedNames = {"Id",
                                       "IdKey",
                                       "AddDate",
                                       "ModDate",
                                       "idDemandePaiement",
                                       "idClient",
                                       "idTiersFacturation",
                                       "dateNaissanceClient",
                                       "numFactureTiers",
                                       "dateFacture",
                                       "dateDebutEmploi",
                                       "dateFinEmploi",
                                       "AdvanceDate",
                                       "mntAcompte",
                                       "mntFactureHT",
                                       "mntFactureTTC",
                                       "statutCode",
                                       "statutLibelle",
                                       "mntVirement",
                                       "dateVirement",
                                       "rejetCode",
                                       "rejetCommentaire",
                                       "erreurCode",
                                       "erreurMessage",
                                       "erreurDescription",
                                       "RequestSendDate",
                                       "CustomerDesc"};
    EXPECT_EQ(map.names(), expectedNames);

    // QJsonObject doesn't keep the order of its keys, so the order is checked on the map above and
    // only values are checked here.
    const QJsonObject json = QJsonDocument::fromJson(row.toString().toUtf8()).object();
    EXPECT_EQ(json.value("Id").toInteger(), 3);
    // Dates are written with a space instead of "T" and with three digits of milliseconds, so 42
    // becomes ".042".
    EXPECT_EQ(json.value("AddDate").toString(), "2024-03-05 08:30:15.042");
    // An absent date is the text "null", not a JSON null, for which toString() would give an empty
    // text.
    EXPECT_EQ(json.value("ModDate").toString(), "null");
    EXPECT_EQ(json.value("statutLibelle").toString(), QStringLiteral("Validée"));
    EXPECT_EQ(json.value("mntVirement").toDouble(), 12.5);
}

TEST(SearchModelTest, anEmptyRowHasNoJsonText)
{
    // Asking an empty set for its current row gives an empty model instead of failing.
    SearchDataSet results;
    EXPECT_TRUE(results.rows().isEmpty());
    EXPECT_TRUE(results.row().isEmpty());
    EXPECT_EQ(results.row().toString(), QString());
    EXPECT_EQ(SearchHelper::toJsonString(SearchModel{}), QString());

    // A single filled field is enough for a row to count as filled and be written out.
    SearchModel onlyIdentifier;
    onlyIdentifier.idDemandePaiement = QStringLiteral("D1");
    EXPECT_FALSE(SearchHelper::toJsonString(onlyIdentifier).isEmpty());
}

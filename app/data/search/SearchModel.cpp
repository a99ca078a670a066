/*
 * Gives a search row its emptiness test, its text form and the table that binds row-map names to
 * its members. Converting a row to text goes through SearchHelper, which applies the same
 * emptiness test before it writes anything.
 */
#include "app/data/search/SearchModel.h"

#include "app/data/search/SearchHelper.h"

bool SearchModel::isEmpty() const
{
    // Amounts, statuses and error texts do not count: a row with mntVirement 120 but Id -1, no
    // identifiers and no AddDate or ModDate is still empty, and its text is "". For the dates the
    // optional is tested, so an engaged but invalid QDateTime makes the row non-empty.
    return Id == -1 && idDemandePaiement.isEmpty() && idClient.isEmpty() && IdKey.isEmpty() &&
           !AddDate && !ModDate;
}

QString SearchModel::toString() const
{
    return SearchHelper::toJsonString(*this);
}

const sqlColumns<SearchModel> &SearchModel::columns()
{
    // Rows are never read from SQL; a row map read back keeps its absent dates absent.
    static const sqlColumnOptions date{.noneWhenMissing = true};
    // Built on the first call and then shared by reference. The order of the entries is the order
    // of the keys in the row map, so moving one changes the JSON.
    static const sqlColumns<SearchModel> table{
        {"Id", &SearchModel::Id},
        {"IdKey", &SearchModel::IdKey},
        {"AddDate", &SearchModel::AddDate, date},
        {"ModDate", &SearchModel::ModDate, date},
        {"idDemandePaiement", &SearchModel::idDemandePaiement},
        {"idClient", &SearchModel::idClient},
        {"idTiersFacturation", &SearchModel::idTiersFacturation},
        {"dateNaissanceClient", &SearchModel::dateNaissanceClient, date},
        {"numFactureTiers", &SearchModel::numFactureTiers},
        {"dateFacture", &SearchModel::dateFacture, date},
        {"dateDebutEmploi", &SearchModel::dateDebutEmploi, date},
        {"dateFinEmploi", &SearchModel::dateFinEmploi, date},
        {"AdvanceDate", &SearchModel::AdvanceDate, date},
        {"mntAcompte", &SearchModel::mntAcompte},
        {"mntFactureHT", &SearchModel::mntFactureHT},
        {"mntFactureTTC", &SearchModel::mntFactureTTC},
        {"statutCode", &SearchModel::statutCode},
        {"statutLibelle", &SearchModel::statutLibelle},
        {"mntVirement", &SearchModel::mntVirement},
        {"dateVirement", &SearchModel::dateVirement, date},
        {"rejetCode", &SearchModel::rejetCode},
        {"rejetCommentaire", &SearchModel::rejetCommentaire},
        {"erreurCode", &SearchModel::erreurCode},
        {"erreurMessage", &SearchModel::erreurMessage},
        {"erreurDescription", &SearchModel::erreurDescription},
        {"RequestSendDate", &SearchModel::RequestSendDate, date},
        {"CustomerDesc", &SearchModel::CustomerDesc},
    };
    return table;
}

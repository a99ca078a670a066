#pragma once

#include "common/core/records/sqlColumn.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One entry of a URSSAF search answer, held in memory only (never stored, no row state).
// Fields are named after the answer's JSON keys, in the order of the row map.
struct SearchModel
{
    qint64 Id = -1; // position in its set, from 1
    QString IdKey;
    std::optional<QDateTime> AddDate;
    std::optional<QDateTime> ModDate;
    QString idDemandePaiement;
    QString idClient;
    QString idTiersFacturation;
    std::optional<QDateTime> dateNaissanceClient;
    QString numFactureTiers;
    std::optional<QDateTime> dateFacture;
    std::optional<QDateTime> dateDebutEmploi;
    std::optional<QDateTime> dateFinEmploi;
    std::optional<QDateTime> AdvanceDate;
    double mntAcompte = 0;
    double mntFactureHT = 0;
    double mntFactureTTC = 0;
    QString statutCode;
    QString statutLibelle;
    double mntVirement = 0;
    std::optional<QDateTime> dateVirement;
    QString rejetCode;
    QString rejetCommentaire;
    QString erreurCode;
    QString erreurMessage;
    QString erreurDescription;
    std::optional<QDateTime> RequestSendDate;
    QString CustomerDesc;

    // What the answer element actually carried, so that only those values reach the
    // matching local request. Not part of the row map.
    struct Received
    {
        bool status = false;         // a non-empty "statut" code (and its label)
        bool transferAmount = false; // "infoVirement" with a readable amount
        bool transferDate = false;   // "infoVirement" with a readable date
        bool reject = false;         // "infoRejet" with a code or a comment

        bool any() const { return status || transferAmount || transferDate || reject; }
    };
    Received received;
    // When URSSAF received the request, when the answer element says so ("dateReception");
    // not part of the row map.
    std::optional<QDateTime> receivedAt;

    // Id -1, no identifiers, no IdKey and neither AddDate nor ModDate.
    bool isEmpty() const;
    bool isNotEmpty() const { return !isEmpty(); }
    // SearchHelper::toJsonString of the row.
    QString toString() const;

    static const sqlColumns<SearchModel> &columns();
};

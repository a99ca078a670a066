#pragma once

#include "common/core/records/sqlColumn.h"
#include "common/core/records/sqlDataSetModel.h"
#include "common/core/records/sqlModelHelper.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// One customer of the accounting program (CUSTOMER), with the two description texts that the
// customer select computes. Fields carry the accounting column names, in column order.
struct QuarvoComptaCustomerModel : sqlDataSetModel
{
    qint64 Id = -1;
    // The record's GUID: what tells it from another company's customer of the same Id.
    QString IdKey;
    qint64 Id_File = -1;
    std::optional<QDateTime> Add_Date;
    std::optional<QDateTime> Mod_Date;
    QString Code;
    QString CompanyName;
    QString Civility;
    QString Name;
    QString ForeName;
    QString Service;
    QString Function;
    QString Location;
    QString Address1;
    QString Address2;
    QString PostCode;
    QString City;
    QString Country;
    QString TVA;
    QString SIREN;
    QString SIRET;
    QString RCS;
    QString NAF;
    QString TermsOfSales;
    QString Delivery;
    QString Comment;
    QString Phone1;
    QString Phone2;
    QString Fax;
    QString Email1;
    QString Email2;
    QString WebSite;
    std::optional<QDateTime> DateOfBirth;
    QString Identification;
    QString ContactName1;
    QString ContactPhone1;
    QString ContactEmail1;
    QString ContactName2;
    QString ContactPhone2;
    QString ContactEmail2;
    QString ContactName3;
    QString ContactPhone3;
    QString ContactEmail3;
    QString ContactName4;
    QString ContactPhone4;
    QString ContactEmail4;
    QString ContactName5;
    QString ContactPhone5;
    QString ContactEmail5;
    QString ContactComment;
    QByteArray Img; // picture
    QString DeliveryCompanyName;
    QString DeliveryCivility;
    QString DeliveryName;
    QString DeliveryForeName;
    QString DeliveryAddress1;
    QString DeliveryAddress2;
    QString DeliveryPostCode;
    QString DeliveryCity;
    QString DeliveryCountry;
    QString DeliveryPhone1;
    QString DeliveryPhone2;
    QString DeliveryFax;
    QString DeliveryEmail1;
    QString DeliveryEmail2;
    QString DeliveryComment;
    QString Misc01;
    QString Misc02;
    QString Misc03;
    QString Misc04;
    QString Misc05;
    QString Misc06;
    QString Misc07;
    QString Misc08;
    QString Misc09;
    QString Misc10;
    QString Misc11;
    QString Misc12;
    QString NoSIREN;
    QString NoSIRET;
    QString NoTVA;
    QString CodeNAF;
    bool Archived = false;
    std::optional<QDateTime> ArchiveDate;
    bool UrssafApiRegistration = false; // registered with URSSAF through this application
    std::optional<QDateTime> UrssafApiRegistrationDate;
    QString UrssafApiIdClient; // URSSAF's client identifier (idClient)
    // Computed by the select; never written.
    QString PersonNameDesc;
    QString PersonCityDesc;
    static const sqlColumns<QuarvoComptaCustomerModel> &columns();

    // Id -1, no Add_Date nor Mod_Date, and CompanyName, Name and ForeName all blank.
    bool isEmpty() const;
    bool isNotEmpty() const { return !isEmpty(); }
    QString toString() const;
};

class QuarvoComptaCustomerHelper : public sqlModelHelper<QuarvoComptaCustomerModel>
{
public:
    // A blank customer of the current user file: dates now, texts empty, flags false.
    static QuarvoComptaCustomerModel New();
    // The compact JSON text of toMap(model, addId true); "" when it cannot be encoded.
    static QString toJsonString(const QuarvoComptaCustomerModel &model);
};

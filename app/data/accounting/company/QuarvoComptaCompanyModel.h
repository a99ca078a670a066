#pragma once

#include "common/core/records/sqlColumn.h"
#include "common/core/records/sqlDataSetModel.h"
#include "common/core/records/sqlModelHelper.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The provider's own company as kept by the accounting program (COMPANY), read only. Fields
// carry the accounting column names, in column order; SAP_RegistrationNo holds the
// home-service (NOVA) number, possibly written with the prefix SAP and spaces.
struct QuarvoComptaCompanyModel : sqlDataSetModel
{
    qint64 Id = -1;
    qint64 Id_File = -1;
    std::optional<QDateTime> Add_Date;
    std::optional<QDateTime> Mod_Date;
    std::optional<QDateTime> CreationDate;
    QString Code;
    QString Civility;
    QString Name;
    QString ForeName;
    QString CompanyName;
    QString Address1;
    QString Address2;
    QString PostCode;
    QString City;
    QString Country;
    QString NoSIREN;
    QString NoSIRET;
    QString NoTVA;
    QString RCS;
    QString CodeNAF;
    qint64 Activity = 1;
    qint64 Status = 2;
    bool FranchiseTVA = true;
    bool MicroTaxOption = true;
    bool MicroSocialOption = true;
    qint64 MicroPaymentPeriod = 2;
    QString Comment;
    QString Phone1;
    QString Phone2;
    QString Fax;
    QString Email1;
    QString Email2;
    QString WebSite;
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
    QString BankHolder;
    QString BankDomiciliation;
    QString BankCode;
    QString BankDesk;
    QString BankAccount;
    QString BankRIB;
    QString BankBIC;
    QString CESUNo;
    std::optional<QDateTime> CESUDate;
    QString TVAMention;
    QString RegistryMention;
    bool Accre = false;
    QByteArray SignImg;
    bool PrintSign = true;
    QString BankIBANCountryCode;
    bool TVA = false;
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
    QByteArray Img;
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
    QString SAP_RegistrationNo;
    std::optional<QDateTime> SAP_RegistrationDate;
    QString InsuranceMention;
    bool Artisan = false;
    bool Micro = true;
    bool NoRegulated = false;
    qint64 Location = 0;
    bool FurnishedRentalTourismListed = false;
    bool TVANOTVA = true;
    bool NOTVAYEARWITHOUTTVA = false;
    QString RM;
    QString FooterBookDocumentMention;
    QString EIMention;
    static const sqlColumns<QuarvoComptaCompanyModel> &columns();
    QString toString() const;
};

class QuarvoComptaCompanyHelper : public sqlModelHelper<QuarvoComptaCompanyModel>
{
public:
    // The compact JSON text of every column, Id first; "" when it cannot be encoded.
    static QString toJsonString(const QuarvoComptaCompanyModel &model);
};

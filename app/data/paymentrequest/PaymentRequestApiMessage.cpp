// The URSSAF message of a stored payment request: a JSON array holding one request object
// with its service lines, every value a text, written compactly.

#include "app/data/api/ApiJson.h"
#include "app/data/paymentrequest/PaymentRequest.h"
#include "app/data/paymentrequest/PaymentRequestHelper.h"
#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "app/data/paymentrequest/UnusableAmountError.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailDataSet.h"
#include "common/core/values/Numeric.h"

#include <QDebug>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

using Json = nlohmann::ordered_json;

std::string requestUtf8(const QString &text)
{
    return text.toStdString();
}

std::string amountText(double value)
{
    return requestUtf8(Numeric::formatToString(QStringLiteral("."), value));
}

// A message never carries an amount that is not finite or beyond what an invoice holds.
void checkAmount(double value, const char *field, qint64 rowId)
{
    if (!Numeric::isUsableAmount(value))
        throw UnusableAmountError(QString::fromLatin1(field), rowId);
}

void checkAmounts(const PaymentRequestModel &model, const RowList<PaymentRequestDetailModel> &lines)
{
    checkAmount(model.InvoiceAmountHT, "InvoiceAmountHT", model.Id);
    checkAmount(model.InvoiceAmountTTC, "InvoiceAmountTTC", model.Id);
    checkAmount(model.AdvanceAmount, "AdvanceAmount", model.Id);
    for (const PaymentRequestDetailModel &line : lines) {
        checkAmount(line.Quantity, "Quantity", line.Id);
        checkAmount(line.UnitTTC, "UnitTTC", line.Id);
        checkAmount(line.TotalTTC, "TotalTTC", line.Id);
        checkAmount(line.TotalHT, "TotalHT", line.Id);
        checkAmount(line.TotalTVA, "TotalTVA", line.Id);
    }
}

// A message never carries a made-up date: an unset one stops the building.
std::string dateText(const std::optional<QDateTime> &date, const char *field)
{
    if (!date || !date->isValid())
        throw std::runtime_error(std::string("unset date ") + field);
    return requestUtf8(ApiJson::dateText(*date));
}

// An amount as the message writes it, in cents: two decimals, half away from zero.
qint64 cents(double value)
{
    return Numeric::formatToString(QStringLiteral("."), value).remove(u'.').toLongLong();
}

std::string centsText(qint64 value)
{
    // Formatted in one piece: GCC 12 warns falsely about a chain of std::string additions.
    const long long whole = std::llabs(value);
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", value < 0 ? "-" : "", whole / 100,
                  whole % 100);
    return text;
}

// URSSAF takes at most this many services in one request.
constexpr int maxServices = 10;

// One service line as sent: every amount in cents.
struct SentLine
{
    qint64 quantity = 0; // hundredths
    qint64 unitTTC = 0;
    qint64 totalTTC = 0;
    qint64 totalHT = 0;
};

SentLine sentLine(const PaymentRequestDetailModel &line)
{
    return {cents(line.Quantity), cents(line.UnitTTC), cents(line.TotalTTC), cents(line.TotalHT)};
}

// Whether the lines can be sent one by one: URSSAF checks, on the values it receives, that
// each service is positive, that its total is its quantity times its unit price and that the
// services add up to the invoice total. Decided on the rounded values that are sent.
bool linesCanBeSent(const PaymentRequestModel &model,
                    const RowList<PaymentRequestDetailModel> &lines)
{
    if (lines.size() > maxServices)
        return false;
    qint64 sum = 0;
    for (const PaymentRequestDetailModel &line : lines) {
        const SentLine sent = sentLine(line);
        if (sent.quantity <= 0 || sent.unitTTC <= 0 || sent.totalTTC <= 0 || sent.totalHT < 0 ||
            sent.totalHT > sent.totalTTC)
            return false;
        // quantity (hundredths) x unit price (cents) = total (cents) x 100, without overflow.
        const qint64 scaledTotal = sent.totalTTC * 100;
        if (scaledTotal % sent.unitTTC != 0 || scaledTotal / sent.unitTTC != sent.quantity)
            return false;
        sum += sent.totalTTC;
    }
    return sum == cents(model.InvoiceAmountTTC);
}

Json service(const std::string &nature, const std::string &quantity, const std::string &unit,
             const std::string &unitTTC, const std::string &totalTTC, const std::string &totalHT,
             const std::string &totalTVA, const std::string &begin, const std::string &end,
             const std::string &complement2)
{
    Json object;
    object["codeNature"] = nature;
    object["quantite"] = quantity;
    object["unite"] = unit;
    object["mntUnitaireTTC"] = unitTTC;
    object["mntPrestationTTC"] = totalTTC;
    object["mntPrestationHT"] = totalHT;
    object["mntPrestationTVA"] = totalTVA;
    object["dateDebutEmploi"] = begin;
    object["dateFinEmploi"] = end;
    object["complement1"] = "";
    object["complement2"] = complement2;
    return object;
}

Json services(const PaymentRequestModel &model, const RowList<PaymentRequestDetailModel> &lines)
{
    Json list = Json::array();
    if (lines.isEmpty())
        return list;
    const std::string complement2 = requestUtf8(PaymentRequest::getComplement2());
    // The VAT of a service is its total minus its amount without VAT, as sent: HT + TVA = TTC
    // holds on the message itself.
    if (linesCanBeSent(model, lines)) {
        for (const PaymentRequestDetailModel &line : lines) {
            const SentLine sent = sentLine(line);
            list.push_back(service(
                requestUtf8(line.CodeServiceType), centsText(sent.quantity), requestUtf8(line.Unit),
                centsText(sent.unitTTC), centsText(sent.totalTTC), centsText(sent.totalHT),
                centsText(sent.totalTTC - sent.totalHT), dateText(line.BeginDate, "BeginDate"),
                dateText(line.EndDate, "EndDate"), complement2));
        }
        return list;
    }
    // Otherwise one service for the whole invoice.
    const PaymentRequestDetailModel &first = *lines.begin();
    const qint64 totalTTC = cents(model.InvoiceAmountTTC);
    const qint64 totalHT = cents(model.InvoiceAmountHT);
    list.push_back(service(requestUtf8(first.CodeServiceType), "1.00", requestUtf8(first.Unit),
                           centsText(totalTTC), centsText(totalTTC), centsText(totalHT),
                           centsText(totalTTC - totalHT), dateText(first.BeginDate, "BeginDate"),
                           dateText(first.EndDate, "EndDate"), complement2));
    return list;
}

Json requestObject(const PaymentRequestModel &model, Json prestations)
{
    Json object;
    object["idTiersFacturation"] = std::to_string(model.RequestNumber);
    object["idClient"] = requestUtf8(model.AtpIdClient);
    object["dateNaissanceClient"] = dateText(model.CustomerDateOfBirth, "CustomerDateOfBirth");
    object["numFactureTiers"] = requestUtf8(PaymentRequestHelper::sentInvoiceNo(model));
    object["dateFacture"] = dateText(model.InvoiceDate, "InvoiceDate");
    object["dateDebutEmploi"] = dateText(model.BeginDate, "BeginDate");
    object["dateFinEmploi"] = dateText(model.EndDate, "EndDate");
    object["mntFactureTTC"] = amountText(model.InvoiceAmountTTC);
    object["mntFactureHT"] = amountText(model.InvoiceAmountHT);
    object["mntAcompte"] = amountText(model.AdvanceAmount);
    object["dateVersementAcompte"] =
        model.AdvanceAmount > 0 ? dateText(model.AdvanceDate, "AdvanceDate") : std::string();
    object["inputPrestations"] = std::move(prestations);
    return object;
}

} // namespace

QString PaymentRequestHelper::toAPIJsonString(const PaymentRequestModel &model)
{
    try {
        // Lines are read by the request's Id: a request not stored yet has none to read.
        if (model.Id < 0)
            throw std::runtime_error("the request is not stored");
        PaymentRequestDetailDataSet lines(model.Id);
        lines.fill();
        checkAmounts(model, lines.rows());
        Json message = Json::array();
        message.push_back(requestObject(model, services(model, lines.rows())));
        return QString::fromStdString(message.dump());
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral(
                                    "PaymentRequestHelper.toAPIJsonString() => ERROR: ") +
                                    QString::fromUtf8(error.what());
        return {};
    }
}

QString PaymentRequestHelper::sentInvoiceNo(const PaymentRequestModel &model)
{
    return model.InvoiceNo.trimmed();
}

QString PaymentRequestModel::toAPIJsonString() const
{
    return PaymentRequestHelper::toAPIJsonString(*this);
}

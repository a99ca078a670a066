#pragma once

#include "app/data/accounting/company/QuarvoComptaCompanyModel.h"
#include "common/core/records/RowList.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// The company identifiers copied into the company settings.
struct CompanyRegistrationNumbers
{
    QString numnova;
    QString numsiren;
    QString numsiret;

    bool operator==(const CompanyRegistrationNumbers &) const = default;
};

// The start-up copy of the provider's NOVA, SIREN and SIRET numbers from the accounting
// company into the settings, when no NOVA number is set yet.
class QuarvoComptaCompanyUtils
{
public:
    // The NOVA number written in a SAP_RegistrationNo: trimmed, every space removed, every
    // "SAP" (upper case only) removed; taken only when exactly 9 characters remain (they are
    // not checked for digits here). "" otherwise.
    static QString novaFromRegistrationNo(const QString &registrationNo);

    // The establishment code the settings keep for a company's NoSIRET: the last 5 digits when
    // the SIRET (spaces removed) is the 9-digit SIREN followed by 5 more, else NoSIRET as stored.
    static QString establishmentCodeOf(const QString &siren, const QString &siret);

    // What to copy: nothing when `currentNova` (trimmed, spaces removed) is set, else the
    // first row, in the given order, with a usable number: that number with the row's NoSIREN
    // as stored and the establishment code of its NoSIRET. Rows after it are not looked at.
    static std::optional<CompanyRegistrationNumbers>
    registrationNumbersToCopy(const QString &currentNova,
                              const RowList<QuarvoComptaCompanyModel> &companies);

    // The same decision over the accounting file: nothing when no accounting file is
    // connected, when `currentNova` is set (nothing is read then), or when the company rows
    // (Id_File not -1, by CompanyName then Name) cannot be read.
    static std::optional<CompanyRegistrationNumbers>
    findRegistrationNumbers(const QString &currentNova);

    // Start-up step: when findRegistrationNumbers gives numbers, hands them to
    // `saveToSettings`, which stores them as numnova, numsiren and numsiret of the settings
    // and answers whether they were saved. True when they were.
    static bool CheckCompanyRegistrationNum(
        const QString &currentNova,
        const std::function<bool(const CompanyRegistrationNumbers &)> &saveToSettings);
    // The same over the settings in force (setting::data): their NOVA number, and
    // saveToCompanySettings.
    static bool CheckCompanyRegistrationNum();
    // The start-up step off the interface thread: the company rows read by the accounting
    // reader, the numbers saved into the settings in force as CheckCompanyRegistrationNum()
    // does. True when the step is over: the rows were read (numbers copied or not), or there
    // was nothing to read (a NOVA number is set); false while no file is linked or the rows
    // cannot be read now (the file busy): the step is to run again later.
    static QCoro::Task<bool> copyRegistrationNumbers();
    // Puts the numbers into the company settings of setting::data, saves the settings and
    // loads them again. False, with a diagnostic, when they could not be saved or read back
    // (the stored settings are then left as they were).
    static bool saveToCompanySettings(const CompanyRegistrationNumbers &numbers);
};

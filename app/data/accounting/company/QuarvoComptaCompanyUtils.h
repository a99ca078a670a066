#pragma once

#include "app/data/accounting/company/QuarvoComptaCompanyModel.h"
#include "common/core/records/RowList.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The company identifiers copied into the company settings.
struct CompanyRegistrationNumbers
{
    QString numnova;
    QString numsiren;
    QString numsiret;
    // The company's name, for the user (SettingCompanyData::companyname).
    QString companyname;

    bool operator==(const CompanyRegistrationNumbers &) const = default;
};

// The start-up copy of the provider's NOVA, SIREN and SIRET numbers from the accounting
// company into the settings, when no NOVA number is set yet.
class QuarvoComptaCompanyUtils
{
public:
    // The NOVA number written in a SAP_RegistrationNo, as its 9 digits (ProviderNumberText:
    // blanks, dots, dashes, a "SAP" prefix in any case, a "N°" let go); "" when it does not
    // read as such a number.
    static QString novaFromRegistrationNo(const QString &registrationNo);

    // The establishment code the settings keep for a company's NoSIREN and NoSIRET: the last
    // 5 digits of a whole SIRET (in either column) that agrees with the SIREN, or a code
    // written alone; "" when none reads so.
    static QString establishmentCodeOf(const QString &siren, const QString &siret);

    // What to copy: nothing when `currentNova` (trimmed, spaces removed) is set, else the
    // first row, in the given order, whose NOVA number reads whole: its numbers as digits
    // (ProviderNumbers: the SIREN and establishment code when they read so, else empty) and
    // its name cut to a readable length. Rows after it are not looked at.
    static std::optional<CompanyRegistrationNumbers>
    registrationNumbersToCopy(const QString &currentNova,
                              const RowList<QuarvoComptaCompanyModel> &companies);

    // The start-up step, run once the accounting file is linked: the company rows (Id_File not
    // -1, by CompanyName then Name) read on the accounting worker, the numbers
    // registrationNumbersToCopy gives for the NOVA number in force (read again once the rows
    // are there) put into the settings in force by saveToCompanySettings. Nothing is read
    // while a NOVA number is set. True when the step is over: the rows were read (numbers
    // copied or not), or there was nothing to read; false while no file is linked or the rows
    // cannot be read now (the file busy, unreadable): the step is to run again later.
    static QCoro::Task<bool> copyRegistrationNumbers();
    // Puts the numbers into the company settings of setting::data, saves the settings and
    // loads them again. False, with a diagnostic, when they could not be saved or read back
    // (the stored settings are then left as they were).
    static bool saveToCompanySettings(const CompanyRegistrationNumbers &numbers);
};

/*
 * Judges whether JSON values may go into the fields a restore writes back, without converting or
 * storing them. Rules are kept by member, then by field: a caller finds one with rule() and asks
 * its refusal(), which gives an empty text for a fitting value and a French reason otherwise.
 */
#include "common/core/backup/BackupFieldRules.h"

#include "common/core/values/DateText.h"

#include <cmath>
#include <limits>

namespace {

using Json = nlohmann::ordered_json;

// A whole number that a 64-bit integer holds.
bool backupInteger(const Json &value)
{
    // The library counts unsigned numbers as integers too; they are left to the range test below,
    // as only they can exceed the signed maximum.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return true;
    if (value.is_number_unsigned())
        return value.get<Json::number_unsigned_t>() <=
               Json::number_unsigned_t(std::numeric_limits<qint64>::max());
    if (value.is_number_float()) {
        // 3.0 passes and 3.5 does not.
        const double number = value.get<double>();
        // 2^63 itself is not held.
        return std::isfinite(number) && std::trunc(number) == number && number >= -9.2e18 &&
               number <= 9.2e18;
    }
    return false;
}

bool backupDate(const Json &value)
{
    if (!value.is_string())
        return false;
    const QString text = QString::fromStdString(value.get_ref<const std::string &>());
    // How a backup writes a date it does not have.
    if (text.isEmpty() || text == u"null")
        return true;
    return DateText::read(text).has_value();
}

} // namespace

QString BackupFieldRule::refusal(const Json &value) const
{
    if (value.is_null())
        return {};
    // A link takes any text, whatever its column kind; a link given as a number still goes through
    // the switch.
    if (link && value.is_string())
        return {};
    switch (kind) {
    case sqlColumnKind::integer:
        if (backupInteger(value))
            return {};
        return link ? QStringLiteral("n'est ni un identifiant ni un nombre entier")
                    : QStringLiteral("n'est pas un nombre entier");
    case sqlColumnKind::real:
        return value.is_number() ? QString() : QStringLiteral("n'est pas un nombre");
    case sqlColumnKind::boolean:
        // Numbers compare by value, so 1.0 passes like 1, while 2 is refused.
        if (value.is_boolean() || (backupInteger(value) && (value == Json(0) || value == Json(1))))
            return {};
        return QStringLiteral("n'est pas une valeur vrai ou faux");
    case sqlColumnKind::dateTime:
        return backupDate(value) ? QString() : QStringLiteral("n'est pas une date");
    case sqlColumnKind::text:
    case sqlColumnKind::bytes:
        return value.is_string() ? QString() : QStringLiteral("n'est pas un texte");
    }
    return {};
}

void BackupFieldRules::set(const QString &member, Fields fields)
{
    // Replaces all the rules the member had; fields are not merged.
    _members[member.toStdString()] = std::move(fields);
}

const BackupFieldRule *BackupFieldRules::rule(std::string_view member, std::string_view field) const
{
    // The pointer returned points into the map, so it must not be used after the member is set
    // again.
    const auto fields = _members.find(member);
    if (fields == _members.end())
        return nullptr;
    const auto found = fields->second.find(field);
    return found == fields->second.end() ? nullptr : &found->second;
}

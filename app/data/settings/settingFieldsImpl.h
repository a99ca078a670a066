#pragma once

// Template definitions of settingFields; included by settingFields.h only.

#include "common/core/attributes/dbObject.h"

namespace settingFields::detail {

inline void read(QString &field, const QString &className, const QString &attribute,
                 const QString &, int idFile)
{
    field = dbObject::getStringValue(className, attribute, idFile);
}

inline void read(bool &field, const QString &className, const QString &attribute, bool defaultValue,
                 int idFile)
{
    field = dbObject::getBoolValue(className, attribute, defaultValue, idFile);
}

inline void read(YearPeriods &field, const QString &className, const QString &attribute,
                 YearPeriods defaultValue, int idFile)
{
    const qint64 index = dbObject::getIntValue(className, attribute, qint64(defaultValue), idFile);
    field =
        index >= 0 && index < qint64(allYearPeriods.size()) ? allYearPeriods[index] : defaultValue;
}

inline bool write(const QString &field, const QString &className, const QString &attribute,
                  int idFile)
{
    return dbObject::setStringValue(className, attribute, field, idFile);
}

inline bool write(bool field, const QString &className, const QString &attribute, int idFile)
{
    return dbObject::setBoolValue(className, attribute, field, idFile);
}

inline bool write(YearPeriods field, const QString &className, const QString &attribute, int idFile)
{
    return dbObject::setIntValue(className, attribute, qint64(field), idFile);
}

} // namespace settingFields::detail

// GCC 12 takes the members of the field table into every alternative of the visit and warns
// that a YearPeriods read at another member's offset would pass the section's end; the visit
// reads each member with its own type only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
template <class Section>
void settingFields::load(Section &section, const char *className,
                         std::span<const settingField<Section>> fields, int idFile)
{
    static const Section defaults{};
    const QString name = QString::fromLatin1(className);
    for (const settingField<Section> &field : fields) {
        std::visit(
            [&](auto member) {
                detail::read(section.*member, name, QString::fromLatin1(field.attribute),
                             defaults.*member, idFile);
            },
            field.member);
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

template <class Section>
bool settingFields::save(const Section &section, const char *className,
                         std::span<const settingField<Section>> fields, int idFile)
{
    const QString name = QString::fromLatin1(className);
    for (const settingField<Section> &field : fields) {
        const bool written = std::visit(
            [&](auto member) {
                return detail::write(section.*member, name, QString::fromLatin1(field.attribute),
                                     idFile);
            },
            field.member);
        if (!written)
            return false;
    }
    return true;
}

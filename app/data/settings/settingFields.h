#pragma once

#include "common/core/values/YearPeriods.h"

#include <QString>

#include <span>
#include <variant>

// One setting of a section: its attribute name in the attribute store and the field that
// holds it. The field's type gives the stored kind: texts as strings, flags as booleans,
// periods as integers (the index 0 to 3). The default is the field's value in a
// default-constructed section.
template <class Section> struct settingField
{
    using Member = std::variant<QString Section::*, bool Section::*, YearPeriods Section::*>;

    const char *attribute;
    Member member;
};

// Loading and saving a section's fields, in their order, under the attribute-store class
// `className` and user file `idFile`.
namespace settingFields {

// Reads every field: a value never stored reads as its default and is stored with it. A
// stored period index outside 0 to 3 reads as the default. Throws SqlError when the store
// cannot be read.
template <class Section>
void load(Section &section, const char *className, std::span<const settingField<Section>> fields,
          int idFile);

// Writes every field, stopping at the first that fails; answers whether all were written.
template <class Section>
bool save(const Section &section, const char *className,
          std::span<const settingField<Section>> fields, int idFile);

} // namespace settingFields

#include "app/data/settings/settingFieldsImpl.h"

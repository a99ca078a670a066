#pragma once

#include "common/core/records/sqlColumn.h"
#include "common/core/records/sqlDataSetBase.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <map>
#include <vector>

// What a restore takes in one field of a record it writes back: the JSON type its column
// needs and, for a text, how long it may be. Checked in the file before anything changes, so
// that a restored record holds what the backup holds, never a value read otherwise (a number
// where a name belongs, read as an empty name).
struct BackupFieldRule
{
    sqlColumnKind kind = sqlColumnKind::text;
    // A text at most this many characters long (a GUID written in place of an id too).
    qsizetype maxCharacters = 0;
    // An id the backup may write as the GUID of its row.
    bool link = false;

    // Why `value` cannot be this field ("n'est pas un texte", ...); empty when it can. Null is
    // no value, as the restore always read it.
    QString refusal(const nlohmann::ordered_json &value) const;
    // Why a text of `characters` characters cannot be this field; empty when it can.
    QString lengthRefusal(qsizetype characters) const;
};

// The rules of the fields of each restored member ("customer", "database"); the fields a
// record does not know are not restored, and not checked.
class BackupFieldRules
{
public:
    // The characters of a text field at most, unless a longer limit is given: far beyond any
    // name, address, code or identifier, which URSSAF takes much shorter.
    static constexpr qsizetype textCharacters = 1000;
    // The bytes of any text in a backup at most, whatever member holds it: no field restored
    // or written by this application comes near, and a text the parser builds is never larger.
    static constexpr qsizetype anyTextBytes = 1024 * 1024;

    using Fields = std::map<std::string, BackupFieldRule, std::less<>>;

    void set(const QString &member, Fields fields);
    // The rule of `field` of `member`; null when the member is not checked or the record does
    // not know the field.
    const BackupFieldRule *rule(std::string_view member, std::string_view field) const;

    // The stored fields of `Model` (no Id, no computed column), texts limited to
    // textCharacters unless `longer` names another limit, and the links among them.
    template <class Model>
    static Fields ofModel(const std::vector<sqlJsonLink> &links,
                          const std::map<QString, qsizetype> &longer = {})
    {
        Fields fields;
        for (const sqlColumn<Model> &column : Model::columns()) {
            if (column.isId() || column.options.computed)
                continue;
            BackupFieldRule rule{.kind = column.kind()};
            if (rule.kind == sqlColumnKind::text || rule.kind == sqlColumnKind::bytes)
                rule.maxCharacters =
                    longer.contains(column.name) ? longer.at(column.name) : textCharacters;
            for (const sqlJsonLink &each : links) {
                if (each.column == column.name) {
                    rule.link = true;
                    rule.maxCharacters = textCharacters;
                }
            }
            fields.emplace(column.name.toStdString(), rule);
        }
        return fields;
    }

private:
    std::map<std::string, Fields, std::less<>> _members;
};

#pragma once

#include "common/core/records/sqlColumn.h"
#include "common/core/records/sqlDataSetBase.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <map>
#include <vector>

// What a restore takes in one field of a record it writes back: the JSON type its column
// needs. Checked in the file before anything changes, so that a restored record holds what the
// backup holds, never a value read otherwise (a number where a name belongs, read as an empty
// name). How long a text may be is the file's own limit (BackupFieldRules::anyTextBytes): a
// field holds what the application stored, a name copied from the accounting file as long as
// it was there.
struct BackupFieldRule
{
    sqlColumnKind kind = sqlColumnKind::text;
    // An id the backup may write as the GUID of its row.
    bool link = false;

    // Why `value` cannot be this field ("n'est pas un texte", ...); empty when it can. Null is
    // no value, as the restore always read it.
    QString refusal(const nlohmann::ordered_json &value) const;
};

// The rules of the fields of each restored member ("customer", "database"); the fields a
// record does not know are not restored, and not checked.
class BackupFieldRules
{
public:
    // The bytes of any text in a backup at most (UTF-8, as the text is once read: an escape
    // counts as the character it stands for), whatever member holds it. Never below what the
    // application stores: a value read from the accounting file is at most
    // QuarvoCompta::lengthLimit bytes long, a URSSAF answer shorter still; a text the parser
    // builds is never larger, so a hostile file's 200 MB comment is never built.
    static constexpr qsizetype anyTextBytes = 16 * 1024 * 1024;

    using Fields = std::map<std::string, BackupFieldRule, std::less<>>;

    // The longest text of the file, in bytes once read: anyTextBytes, unless set lower.
    qsizetype textBytes = anyTextBytes;

    void set(const QString &member, Fields fields);
    // The rule of `field` of `member`; null when the member is not checked or the record does
    // not know the field.
    const BackupFieldRule *rule(std::string_view member, std::string_view field) const;

    // The stored fields of `Model` (no Id, no computed column), and the links among them.
    template <class Model> static Fields ofModel(const std::vector<sqlJsonLink> &links)
    {
        Fields fields;
        for (const sqlColumn<Model> &column : Model::columns()) {
            if (column.isId() || column.options.computed)
                continue;
            BackupFieldRule rule{.kind = column.kind()};
            for (const sqlJsonLink &each : links) {
                if (each.column == column.name)
                    rule.link = true;
            }
            fields.emplace(column.name.toStdString(), rule);
        }
        return fields;
    }

private:
    std::map<std::string, Fields, std::less<>> _members;
};

#pragma once

#include "common/core/backup/BackupFieldRules.h"

#include <QByteArrayView>
#include <QString>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

// The elements of one member a restore writes back, each kept as its compact JSON text: a row
// takes about its size in the file this way, where its decoded tree takes several times that.
// The restore decodes them again a slice at a time and frees each text as it takes it.
class BackupRows
{
public:
    std::size_t size() const { return _texts.size(); }
    bool empty() const { return _texts.empty(); }
    // Element `index` decoded again; its text is freed (take each element once).
    nlohmann::ordered_json take(std::size_t index);
    void append(const nlohmann::ordered_json &element);

private:
    std::vector<std::string> _texts;
};

// What a restore reads of a backup text, decoded in one pass: the header ("backup"), the
// members a restore writes back (BackupNames::restoredMembers) and the row count of every
// member it counts (BackupNames::memberOf). The rows of the members that are only counted (the
// payment requests and their lines, most of a file) are not kept, so the decoded document
// holds a small part of a large file.
//
// A restored member must be an array of objects (null counts as no member), the elements of a
// member of BackupNames::membersWithUniqueKeys must not repeat a usable IdKey (sqlRestoreKey),
// each field a record knows must have the JSON type its rule gives (BackupFieldRules), and no
// text anywhere may be longer than BackupFieldRules::textBytes once read (found before the
// parser reads it, which then stops before it): a text that breaks these rules is refused as a
// whole, before anything is written.
//
// Held by std::shared_ptr from the file check to the restore, which takes the members out as
// it writes them: the decoded rows are never copied.
class BackupDocument
{
public:
    // The document of a UTF-8 JSON text; nullptr with the reason in `error` when the text is
    // nested deeper than JsonDepth::limit, does not decode, is not a JSON object or breaks the
    // rules above. `refusal` then gets the reason for the user (French: the member, the row and
    // the rule it breaks, or the nesting) when the text was refused for what it holds, and
    // stays empty for a text that does not decode as JSON. For a text refused or cut short,
    // `headerRead` gets its header ("backup") when it was read whole before (null otherwise):
    // a backup of the application's own writes it first.
    static std::shared_ptr<BackupDocument> decode(QByteArrayView utf8, QString *error = nullptr,
                                                  QString *refusal = nullptr,
                                                  const BackupFieldRules &rules = {},
                                                  nlohmann::ordered_json *headerRead = nullptr);

    // The "backup" member; null when there is none.
    const nlohmann::ordered_json &header() const { return _header; }
    // Moves a restored member out of the document; empty when there is none (or it was
    // taken).
    BackupRows take(const char *member);
    // The elements of the arrays of every counted member present.
    int rows() const { return _rows; }

private:
    class Reader;

    nlohmann::ordered_json _header;
    std::map<std::string, BackupRows> _members;
    int _rows = 0;
};

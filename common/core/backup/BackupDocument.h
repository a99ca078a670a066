#pragma once

#include <QByteArrayView>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>

// What a restore reads of a backup text, decoded in one pass: the header ("backup"), the
// members a restore writes back (BackupNames::restoredMembers) and the row count of every
// member it counts (BackupNames::memberOf). The rows of the members that are only counted (the
// payment requests and their lines, most of a file) are not kept, so the decoded document
// holds a small part of a large file.
//
// Held by std::shared_ptr from the file check to the restore, which takes the members out as
// it writes them: the decoded rows are never copied.
class BackupDocument
{
public:
    // The document of a UTF-8 JSON text; nullptr with the reason in `error` when the text is
    // nested deeper than JsonDepth::limit, does not decode or is not a JSON object.
    static std::shared_ptr<BackupDocument> decode(QByteArrayView utf8, QString *error = nullptr);

    // The "backup" member; null when there is none.
    const nlohmann::ordered_json &header() const { return _header; }
    // Moves a restored member out of the document; null when there is none (or it was taken).
    nlohmann::ordered_json take(const char *member);
    // The elements of the arrays of every counted member present.
    int rows() const { return _rows; }

private:
    class Reader;

    nlohmann::ordered_json _header;
    nlohmann::ordered_json _members = nlohmann::ordered_json::object();
    int _rows = 0;
};

#include "common/core/backup/BackupDocument.h"

#include "common/core/backup/BackupNames.h"
#include "common/core/json/JsonDepth.h"

#include <map>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

} // namespace

// The events of the parser (nlohmann's SAX interface): the header and the restored members are
// built as values, the elements of the counted members are counted and dropped, any other
// member is skipped.
class BackupDocument::Reader
{
public:
    explicit Reader(BackupDocument &document)
        : _document(document)
    {
    }

    QString error;

    bool null() { return scalar(Json()); }
    bool boolean(bool value) { return scalar(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return scalar(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return scalar(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string &) { return scalar(Json(value)); }
    bool string(std::string &value) { return scalar(Json(std::move(value))); }
    bool binary(Json::binary_t &) { return scalar(Json()); }
    bool start_object(std::size_t) { return start(Json::object()); }
    bool start_array(std::size_t) { return start(Json::array()); }
    bool end_object() { return end(); }
    bool end_array() { return end(); }

    bool key(std::string &name)
    {
        if (_depth == 1) {
            _member = name;
            _role = roleOf(name);
            if (_role == Role::counted)
                _counts[name] = notArray;
            _value = Json();
            _open.clear();
        } else if (_role == Role::kept) {
            // The value that follows goes under this key (a repeated key: the last one wins).
            _slot = &(*_open.back())[name];
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &exception)
    {
        error = QString::fromUtf8(exception.what());
        return false;
    }

    // The row counts of the counted members that were arrays, added to those of the kept ones.
    int rows() const
    {
        int rows = 0;
        for (const auto &[name, count] : _counts)
            rows += count == notArray ? 0 : count;
        for (const QString &name : BackupNames::restoredMembers()) {
            const auto member = _document._members.find(name.toStdString());
            if (member != _document._members.end() && member->is_array())
                rows += int(member->size());
        }
        return rows;
    }

private:
    enum class Role { kept, counted, skipped };
    static constexpr int notArray = -1;

    static Role roleOf(const std::string &name)
    {
        const QString member = QString::fromStdString(name);
        if (member == u"backup" || BackupNames::restoredMembers().contains(member))
            return Role::kept;
        for (const datamodelnames model : BackupNames::allDataModels()) {
            if (BackupNames::memberOf(model) == member)
                return Role::counted;
        }
        return Role::skipped;
    }

    bool notAnObject()
    {
        error = QStringLiteral("le texte n'est pas un objet JSON");
        return false;
    }

    // Puts a value at the current place of the kept member being built; where it went.
    Json *put(Json &&value)
    {
        if (_open.empty()) {
            _value = std::move(value);
            return &_value;
        }
        Json &parent = *_open.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        *_slot = std::move(value);
        return _slot;
    }

    // The kept member's value is whole.
    void keep()
    {
        if (_member == "backup")
            _document._header = std::move(_value);
        else
            _document._members[_member] = std::move(_value);
        _value = Json();
    }

    bool scalar(Json &&value)
    {
        if (_depth == 0)
            return notAnObject();
        if (_role == Role::kept) {
            put(std::move(value));
            if (_depth == 1)
                keep();
        } else if (_role == Role::counted && _depth == 2) {
            ++_counts[_member];
        }
        return true;
    }

    bool start(Json &&container)
    {
        if (_depth == 0 && !container.is_object())
            return notAnObject();
        if (_depth > 0) {
            if (_role == Role::kept) {
                _open.push_back(put(std::move(container)));
            } else if (_role == Role::counted) {
                if (_depth == 1 && container.is_array())
                    _counts[_member] = 0;
                else if (_depth == 2)
                    ++_counts[_member];
            }
        }
        ++_depth;
        return true;
    }

    bool end()
    {
        --_depth;
        if (_depth > 0 && _role == Role::kept) {
            _open.pop_back();
            if (_depth == 1)
                keep();
        }
        return true;
    }

    BackupDocument &_document;
    // Containers open around the current event (the top-level object counts).
    int _depth = 0;
    std::string _member;
    Role _role = Role::skipped;
    // The kept member being built, its open containers and the slot of the last key read.
    Json _value;
    std::vector<Json *> _open;
    Json *_slot = nullptr;
    // Elements of each counted member (notArray when its value is not an array).
    std::map<std::string, int> _counts;
};

std::shared_ptr<BackupDocument> BackupDocument::decode(QByteArrayView utf8, QString *error)
{
    const auto fail = [error](const QString &reason) -> std::shared_ptr<BackupDocument> {
        if (error)
            *error = reason;
        return nullptr;
    };
    // The reader keeps no recursion of its own, but the rows it hands on are walked
    // recursively later (conversions, copies): the depth is bounded first.
    if (!JsonDepth::within(utf8))
        return fail(QStringLiteral("JSON nested deeper than %1 levels").arg(JsonDepth::limit));
    auto document = std::make_shared<BackupDocument>();
    Reader reader(*document);
    bool complete = false;
    try {
        complete = Json::sax_parse(utf8.begin(), utf8.end(), &reader);
    } catch (const std::exception &exception) {
        return fail(QString::fromUtf8(exception.what()));
    }
    if (!complete)
        return fail(reader.error.isEmpty() ? QStringLiteral("le texte n'est pas un objet JSON")
                                           : reader.error);
    document->_rows = reader.rows();
    return document;
}

nlohmann::ordered_json BackupDocument::take(const char *member)
{
    const auto found = _members.find(member);
    if (found == _members.end())
        return Json();
    Json value = std::move(*found);
    _members.erase(found);
    return value;
}

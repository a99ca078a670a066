#include "common/core/backup/BackupDocument.h"

#include "common/core/backup/BackupNames.h"
#include "common/core/json/JsonDepth.h"
#include "common/core/records/sqlRestoreKey.h"

#include <QLocale>

#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Where the first text longer than `limit` bytes once read starts (its opening quote), or -1
// when there is none. An escape counts as the UTF-8 bytes of the character it stands for (a
// backup writes a control character as six). One pass over the bytes, before the parser: the
// parser is then given the text up to that quote only, so that a hostile file's 200 MB comment
// is neither built nor even read by it.
qsizetype firstTooLongText(QByteArrayView utf8, qsizetype limit)
{
    const auto hexValue = [](char digit) {
        if (digit >= '0' && digit <= '9')
            return digit - '0';
        if (digit >= 'a' && digit <= 'f')
            return digit - 'a' + 10;
        if (digit >= 'A' && digit <= 'F')
            return digit - 'A' + 10;
        // Not an escape the parser reads: it stops on it.
        return 0;
    };
    qsizetype opened = -1;
    qsizetype bytes = 0;
    const qsizetype size = utf8.size();
    for (qsizetype at = 0; at < size; ++at) {
        const char byte = utf8[at];
        if (opened < 0) {
            if (byte == '"') {
                opened = at;
                bytes = 0;
            }
            continue;
        }
        if (byte == '"') {
            opened = -1;
            continue;
        }
        if (byte == '\\' && at + 1 < size) {
            ++at;
            if (utf8[at] == 'u' && at + 4 < size) {
                int unit = 0;
                for (int digit = 1; digit <= 4; ++digit)
                    unit = unit * 16 + hexValue(utf8[at + digit]);
                at += 4;
                bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
            } else {
                bytes += 1;
            }
        } else {
            bytes += 1;
        }
        if (bytes > limit)
            return opened;
    }
    return -1;
}

} // namespace

// The events of the parser (nlohmann's SAX interface): the header is built as a value, each
// element of a restored member is built as a value, checked and kept as its compact text, the
// elements of the counted members are counted and dropped, any other member is skipped.
class BackupDocument::Reader
{
public:
    Reader(BackupDocument &document, const BackupFieldRules &rules)
        : _document(document)
        , _rules(rules)
    {
    }

    QString error;
    // The text was refused for what it holds (error is then the user's text).
    bool refused = false;
    // Where the parser met a text that is no JSON (the bytes it had read).
    std::size_t errorAt = 0;
    // The containers open at most, beyond which the text is refused (no value deeper is built:
    // its destruction would recurse as deep).
    int depthLimit = std::numeric_limits<int>::max();

    static QString tooDeepText()
    {
        return QStringLiteral("le texte est imbriqué sur plus de %1 niveaux").arg(JsonDepth::limit);
    }

    bool null() { return scalar(Json()); }
    bool boolean(bool value) { return scalar(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return scalar(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return scalar(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string &)
    {
        return scalar(Json(value));
    }
    bool string(std::string &value) { return scalar(Json(std::move(value))); }
    bool binary(Json::binary_t &) { return scalar(Json()); }
    bool start_object(std::size_t) { return start(Json::object()); }
    bool start_array(std::size_t) { return start(Json::array()); }
    bool end_object() { return end(); }
    bool end_array() { return end(); }

    bool key(std::string &name)
    {
        if (_depth == 3 || (_depth == 2 && _role == Role::header))
            _field = name;
        if (_depth == 1) {
            _member = name;
            _role = roleOf(name);
            if (_role == Role::counted)
                _counts[name] = notArray;
            if (_role == Role::rows) {
                // A repeated member: the last one wins.
                _rows = &_document._members[name];
                *_rows = BackupRows();
                _elements = 0;
                _keys.clear();
                _uniqueKeys =
                    BackupNames::membersWithUniqueKeys().contains(QString::fromStdString(name));
            }
            _value = Json();
            _open.clear();
        } else if (building()) {
            // The value that follows goes under this key (a repeated key: the last one wins).
            _slot = &(*_open.back())[name];
        }
        return true;
    }

    bool parse_error(std::size_t position, const std::string &,
                     const nlohmann::detail::exception &exception)
    {
        error = QString::fromUtf8(exception.what());
        errorAt = position;
        return false;
    }

    // The parser stopped at a string longer than any text a backup holds.
    void refuseTooLong()
    {
        const QString limit = QStringLiteral("dépasse la longueur qu'une sauvegarde admet "
                                             "(%1 octets)")
                                  .arg(QLocale(QLocale::French).toString(qint64(_rules.textBytes)));
        if (_depth >= 3 && (_role == Role::rows || _role == Role::counted)) {
            const int element = _role == Role::rows ? _elements + 1 : _counts[_member];
            refuse(QStringLiteral("la fiche n° %1").arg(element) +
                   (_role == Role::rows ? elementLabel() : QString()) + QStringLiteral(" de ") +
                   BackupNames::listText(memberName()) + fieldText() + limit);
            return;
        }
        if (_role == Role::header)
            refuse(QStringLiteral("l'en-tête de la sauvegarde") + fieldText() + limit);
        else
            refuse(QStringLiteral("un texte du fichier ") + limit);
    }

    // The row counts of the counted members that were arrays, added to those of the kept ones.
    int rows() const
    {
        int rows = 0;
        for (const auto &[name, count] : _counts)
            rows += count == notArray ? 0 : count;
        for (const auto &[name, kept] : _document._members)
            rows += int(kept.size());
        return rows;
    }

private:
    enum class Role { header, rows, counted, skipped };
    static constexpr int notArray = -1;

    static Role roleOf(const std::string &name)
    {
        const QString member = QString::fromStdString(name);
        if (member == u"backup")
            return Role::header;
        if (BackupNames::restoredMembers().contains(member))
            return Role::rows;
        for (const datamodelnames model : BackupNames::allDataModels()) {
            if (BackupNames::memberOf(model) == member)
                return Role::counted;
        }
        return Role::skipped;
    }

    // A value is being built: the header at any depth, an element of a restored member
    // below its array.
    bool building() const
    {
        return (_role == Role::header && _depth >= 1) || (_role == Role::rows && _depth >= 2);
    }

    bool refuse(const QString &reason)
    {
        error = reason;
        refused = true;
        return false;
    }

    bool notAnObject() { return refuse(QStringLiteral("le texte n'est pas un objet JSON")); }

    QString memberName() const { return QString::fromStdString(_member); }

    // " : son champ « LastName » ", when a field of an element is being read.
    QString fieldText() const
    {
        if (_field.empty())
            return QStringLiteral(" ");
        return QStringLiteral("\u00A0: son champ «\u00A0") + QString::fromStdString(_field) +
               QStringLiteral("\u00A0» ");
    }

    // A field of an element of a restored member: refused when the record needs another kind
    // of value, or a shorter text.
    bool checkField(const Json &value)
    {
        const BackupFieldRule *rule = _rules.rule(_member, _field);
        if (!rule)
            return true;
        const QString refused = rule->refusal(value);
        if (refused.isEmpty())
            return true;
        return refuse(QStringLiteral("la fiche n° %1").arg(_elements + 1) + elementLabel() +
                      QStringLiteral(" de ") + BackupNames::listText(memberName()) + fieldText() +
                      refused);
    }

    bool notAList()
    {
        return refuse(BackupNames::listText(memberName()) +
                      QStringLiteral(" n'a pas la forme attendue"));
    }

    bool elementNotAnObject()
    {
        return refuse(QStringLiteral("la fiche n° %1 de ").arg(_elements + 1) +
                      BackupNames::listText(memberName()) +
                      QStringLiteral(" n'a pas la forme attendue"));
    }

    // " (Dupont Jean)": how the user tells the element being read.
    QString elementLabel() const
    {
        const auto text = [this](const char *key) {
            const auto found = _value.find(key);
            return found != _value.end() && found->is_string()
                       ? QString::fromStdString(found->get<std::string>())
                       : QString();
        };
        return BackupNames::elementLabel(memberName(), text("LastName"), text("FirstName"));
    }

    // Puts a value at the current place of the value being built; where it went.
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

    // The header is whole.
    void keepHeader()
    {
        _document._header = std::move(_value);
        _value = Json();
    }

    // An element of a restored member is whole: checked, then kept as its compact text.
    bool keepElement()
    {
        ++_elements;
        if (_uniqueKeys && sqlRestoreKey::unusable(_value).isEmpty()) {
            const std::string &key = _value["IdKey"].get_ref<const std::string &>();
            const auto [seen, added] =
                _keys.emplace(key, std::make_pair(_elements, elementLabel()));
            if (!added)
                return refuse(QStringLiteral("la fiche n° %1").arg(_elements) + elementLabel() +
                              QStringLiteral(" de ") + BackupNames::listText(memberName()) +
                              QStringLiteral(" porte le même identifiant que la fiche n° %1")
                                  .arg(seen->second.first) +
                              seen->second.second +
                              QStringLiteral("\u00A0: l'une prendrait la place de l'autre"));
        }
        _rows->append(_value);
        _value = Json();
        return true;
    }

    bool scalar(Json &&value)
    {
        if (_depth == 0)
            return notAnObject();
        switch (_role) {
        case Role::header:
            put(std::move(value));
            if (_depth == 1)
                keepHeader();
            break;
        case Role::rows:
            if (_depth == 1)
                return value.is_null() ? true : notAList();
            if (_depth == 2)
                return elementNotAnObject();
            if (_depth == 3 && !checkField(value))
                return false;
            put(std::move(value));
            break;
        case Role::counted:
            if (_depth == 2)
                ++_counts[_member];
            break;
        case Role::skipped:
            break;
        }
        return true;
    }

    bool start(Json &&container)
    {
        if (_depth >= depthLimit)
            return refuse(tooDeepText());
        if (_depth == 0 && !container.is_object())
            return notAnObject();
        if (_depth > 0) {
            if (_role == Role::rows && _depth == 1 && !container.is_array())
                return notAList();
            if (_role == Role::rows && _depth == 2 && !container.is_object())
                return elementNotAnObject();
            if (_role == Role::rows && _depth == 3 && !checkField(container))
                return false;
            if (building()) {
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
        if (_depth < 3)
            _field.clear();
        if (_depth > 0 && building()) {
            _open.pop_back();
            if (_role == Role::header && _depth == 1)
                keepHeader();
            else if (_role == Role::rows && _depth == 2)
                return keepElement();
        }
        return true;
    }

    BackupDocument &_document;
    const BackupFieldRules &_rules;
    // Containers open around the current event (the top-level object counts).
    int _depth = 0;
    std::string _member;
    // The field of the element (or of the header) being read; empty between two.
    std::string _field;
    Role _role = Role::skipped;
    // The value being built (the header, or one element), its open containers and the slot
    // of the last key read.
    Json _value;
    std::vector<Json *> _open;
    Json *_slot = nullptr;
    // The restored member being read, its elements so far and the line of each usable IdKey.
    BackupRows *_rows = nullptr;
    int _elements = 0;
    bool _uniqueKeys = false;
    std::unordered_map<std::string, std::pair<int, QString>> _keys;
    // Elements of each counted member (notArray when its value is not an array).
    std::map<std::string, int> _counts;
};

std::shared_ptr<BackupDocument> BackupDocument::decode(QByteArrayView utf8, QString *error,
                                                       QString *refusal,
                                                       const BackupFieldRules &rules,
                                                       nlohmann::ordered_json *headerRead)
{
    auto document = std::make_shared<BackupDocument>();
    const auto fail = [error, headerRead,
                       &document](const QString &reason) -> std::shared_ptr<BackupDocument> {
        if (error)
            *error = reason;
        if (headerRead)
            *headerRead = std::move(document->_header);
        return nullptr;
    };
    const auto refuse = [&fail, refusal](const QString &reason) {
        if (refusal)
            *refusal = reason;
        return fail(reason);
    };
    // The reader keeps no recursion of its own, but the rows it hands on are walked
    // recursively later (conversions, copies): the depth is bounded first. A text nested too
    // deep is read up to its nesting all the same, for its header.
    const bool tooDeep = !JsonDepth::within(utf8);
    Reader reader(*document, rules);
    if (tooDeep)
        reader.depthLimit = JsonDepth::limit;
    const qsizetype tooLong = firstTooLongText(utf8, rules.textBytes);
    const char *end = tooLong >= 0 ? utf8.begin() + tooLong : utf8.end();
    bool complete = false;
    try {
        complete = Json::sax_parse(utf8.begin(), end, &reader);
    } catch (const std::exception &exception) {
        return fail(QString::fromUtf8(exception.what()));
    }
    if (tooDeep)
        return refuse(Reader::tooDeepText());
    // What the file holds before that text is refused first, as it comes first; the parser
    // then stops where its text was cut, or later.
    if (tooLong >= 0 && !reader.refused && reader.errorAt >= std::size_t(tooLong)) {
        reader.refuseTooLong();
        return refuse(reader.error);
    }
    if (!complete) {
        if (reader.refused)
            return refuse(reader.error);
        return fail(reader.error.isEmpty() ? QStringLiteral("le texte n'est pas un objet JSON")
                                           : reader.error);
    }
    document->_rows = reader.rows();
    return document;
}

BackupRows BackupDocument::take(const char *member)
{
    const auto found = _members.find(member);
    if (found == _members.end())
        return {};
    BackupRows rows = std::move(found->second);
    _members.erase(found);
    return rows;
}

void BackupRows::append(const nlohmann::ordered_json &element)
{
    _texts.push_back(element.dump());
}

nlohmann::ordered_json BackupRows::take(std::size_t index)
{
    std::string text = std::exchange(_texts[index], std::string());
    return nlohmann::ordered_json::parse(text);
}

#include "common/core/storage/PreferenceStore.h"

#include "common/core/json/JsonDepth.h"
#include "common/core/storage/PrivateFiles.h"
#include "common/core/storage/ReplacingSaveFile.h"
#include "common/core/storage/pathUtils.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

using Json = nlohmann::ordered_json;

namespace {

std::unique_ptr<PreferenceStore> sharedStore;

std::string keyOf(const QString &key)
{
    return key.toStdString();
}

} // namespace

QString PreferenceStore::fileIn(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("preferences.json"));
}

PreferenceStore &PreferenceStore::shared()
{
    const QString path = fileIn(pathUtils::applicationSupportDirectory());
    if (!sharedStore || sharedStore->filePath() != path)
        sharedStore = std::make_unique<PreferenceStore>(path);
    return *sharedStore;
}

void PreferenceStore::resetShared()
{
    sharedStore.reset();
}

PreferenceStore::PreferenceStore(QString filePath)
    : _filePath(std::move(filePath))
{
    open();
}

bool PreferenceStore::open()
{
    _setAsidePath.clear();
    _writable = true;
    bool corrupt = false;
    std::optional<Json> values = readFile(&corrupt);
    _values = values ? std::move(*values) : Json::object();
    _openedCleanly = !corrupt;
    return _openedCleanly;
}

std::optional<Json> PreferenceStore::readFile(bool *corrupt)
{
    QFile file(_filePath);
    if (!file.exists())
        return std::nullopt;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // Nested deeper than any preference file is: as unreadable as broken text.
        std::optional<Json> values = JsonDepth::parse<Json>(bytes);
        if (values && values->is_object())
            return values;
    }
    *corrupt = true;
    // When the bad file cannot be kept aside, writing over it would destroy it: stop writing.
    if (!setAside())
        _writable = false;
    return std::nullopt;
}

bool PreferenceStore::setAside()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = _filePath + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target =
            _filePath + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    if (QFile::rename(_filePath, target) || QFile::copy(_filePath, target)) {
        qWarning().noquote() << "ERROR: PreferenceStore.open => unreadable preference file kept as"
                             << target;
        _setAsidePath = target;
        return true;
    }
    qWarning().noquote() << "ERROR: PreferenceStore.open => unreadable preference file" << _filePath
                         << "cannot be set aside; preferences will not be saved";
    return false;
}

const Json *PreferenceStore::find(const QString &key) const
{
    const auto it = _values.find(keyOf(key));
    return it == _values.end() ? nullptr : &*it;
}

bool PreferenceStore::contains(const QString &key) const
{
    return find(key) != nullptr;
}

std::optional<QString> PreferenceStore::getString(const QString &key) const
{
    const Json *value = find(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

std::optional<bool> PreferenceStore::getBool(const QString &key) const
{
    const Json *value = find(key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

std::optional<qint64> PreferenceStore::getInt(const QString &key) const
{
    const Json *value = find(key);
    if (!value || !value->is_number_integer())
        return std::nullopt;
    return value->get<qint64>();
}

std::optional<double> PreferenceStore::getDouble(const QString &key) const
{
    const Json *value = find(key);
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

bool PreferenceStore::setString(const QString &key, const QString &value)
{
    return write(key, Json(value.toStdString()));
}

bool PreferenceStore::setBool(const QString &key, bool value)
{
    return write(key, Json(value));
}

bool PreferenceStore::setInt(const QString &key, qint64 value)
{
    return write(key, Json(value));
}

bool PreferenceStore::setDouble(const QString &key, double value)
{
    return write(key, Json(value));
}

bool PreferenceStore::remove(const QString &key)
{
    return write(key, std::nullopt);
}

bool PreferenceStore::isSecretKey(const QString &key)
{
    static const char *const markers[] = {"secret",    "token",     "password", "passwd",
                                          "client-id", "client_id", "clientid", "credential"};
    const QString lower = key.toLower();
    for (const char *marker : markers) {
        if (lower.contains(QLatin1String(marker)))
            return true;
    }
    return false;
}

bool PreferenceStore::write(const QString &key, std::optional<Json> value)
{
    if (isSecretKey(key)) {
        qWarning().noquote() << "ERROR: PreferenceStore.write => refused: the key" << key
                             << "names a credential";
        return false;
    }
    if (_batchDepth > 0) {
        if (value)
            _values[keyOf(key)] = *value;
        else
            _values.erase(keyOf(key));
        _gathered.emplace_back(keyOf(key), std::move(value));
        return true;
    }
    std::vector<Change> changes;
    changes.emplace_back(keyOf(key), std::move(value));
    return writeChanges(std::move(changes));
}

bool PreferenceStore::writeChanges(std::vector<Change> changes)
{
    // Start from what is on disk so that another running copy's keys are kept. A bad file
    // is set aside again here; when that fails the write is refused (_writable).
    _writable = true;
    bool corrupt = false;
    std::optional<Json> onDisk = readFile(&corrupt);
    if (!_writable) {
        qWarning().noquote() << "ERROR: PreferenceStore.write => nothing written over the"
                                " unreadable file"
                             << _filePath;
        return false;
    }
    const bool hadFile = onDisk.has_value();
    Json next = onDisk ? *onDisk : _values;
    for (auto &[key, value] : changes) {
        if (value)
            next[key] = std::move(*value);
        else
            next.erase(key);
    }
    // The start-up trace mostly rewrites the values of the previous run: skip the disk.
    if (hadFile && next == *onDisk) {
        _values = std::move(next);
        return true;
    }

    PrivateFiles::makeFolder(QFileInfo(_filePath).absolutePath());
    ReplacingSaveFile file(_filePath);
    const std::string text = next.dump(-1, ' ', false, Json::error_handler_t::replace);
    const auto size = static_cast<qint64>(text.size());
    // Unbuffered: a write cut short shows in the count (see fileUtils::writeText).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !PrivateFiles::keepToOwner(file) || file.write(text.data(), size) != size ||
        !file.commit()) {
        qWarning().noquote() << "ERROR: PreferenceStore.write =>" << _filePath
                             << file.errorString();
        return false;
    }
    ++_fileWrites;
    _values = std::move(next);
    return true;
}

bool PreferenceStore::endBatch()
{
    if (--_batchDepth > 0 || _gathered.empty())
        return true;
    std::vector<Change> changes = std::exchange(_gathered, {});
    if (writeChanges(std::move(changes)))
        return true;
    qWarning().noquote() << "ERROR: PreferenceStore.write => the gathered preferences"
                            " were not saved";
    return false;
}

PreferenceStore::WriteBatch::WriteBatch(PreferenceStore &store)
    : _store(store)
{
    ++_store._batchDepth;
}

PreferenceStore::WriteBatch::~WriteBatch()
{
    commit();
}

bool PreferenceStore::WriteBatch::commit()
{
    if (_ended)
        return true;
    _ended = true;
    return _store.endBatch();
}

#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The per-user preference store: one JSON object in one file. Reads answer from the copy
// loaded when the store was opened; every change re-reads the file (so that another running
// copy's keys are kept) and rewrites it whole, atomically (QSaveFile): a crash mid-write
// leaves the previous file whole.
//
// Secrets never go in here: keys that name a credential (client id, secret, token,
// password) are refused. A file that cannot be read or is not a JSON object is renamed
// aside (kept for the user, with a ".corrupt-<timestamp>" suffix) and the store starts
// empty. Used from the UI thread only.
//
// Writes made while a WriteBatch lives are gathered: they change the loaded copy at once and
// reach the file in one rewrite when the outermost batch ends.
class PreferenceStore
{
public:
    // Gathers the writes of a task (the start-up trace, the three window keys) into one
    // rewrite of the file. Batches nest; the file is written when the outermost one ends, only
    // when the gathered values differ from it. The store must outlive the batch.
    class WriteBatch
    {
    public:
        explicit WriteBatch(PreferenceStore &store);
        ~WriteBatch();
        WriteBatch(const WriteBatch &) = delete;
        WriteBatch &operator=(const WriteBatch &) = delete;

        // Ends the batch now. For the outermost batch: true when the file holds the gathered
        // values; for a nested one: true.
        bool commit();

    private:
        PreferenceStore &_store;
        bool _ended = false;
    };

    // The store file under `folder`: the application-support folder for the shared store.
    static QString fileIn(const QString &folder);

    // The process-wide store in pathUtils::applicationSupportDirectory(), opened on first use
    // and reopened when that folder has been changed since.
    static PreferenceStore &shared();
    // Forgets the shared store so that the next shared() opens its file again.
    static void resetShared();

    // A store over `filePath`; the file is read at once (see open()).
    explicit PreferenceStore(QString filePath);

    QString filePath() const { return _filePath; }
    // Whether the last open found a readable file or none at all (false when a corrupt file
    // had to be set aside).
    bool openedCleanly() const { return _openedCleanly; }
    // The path the corrupt file was moved to by the last open, empty when none.
    QString setAsidePath() const { return _setAsidePath; }

    // Reads the file again; answers openedCleanly().
    bool open();

    bool contains(const QString &key) const;
    // Typed reads: nullopt when the key is absent or holds another type (an integer is also
    // read as a real).
    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;

    // Typed writes: answer true once the file holds the new value. On failure (secret key,
    // write error) they answer false and the store and its file are left as they were.
    // Inside a batch they answer true once the value is gathered (false for a secret key); a
    // failure of the batch's final write is a diagnostic line, the loaded copy keeping the
    // gathered values.
    bool setString(const QString &key, const QString &value);
    bool setBool(const QString &key, bool value);
    bool setInt(const QString &key, qint64 value);
    bool setDouble(const QString &key, double value);
    bool remove(const QString &key);

    // Whether `key` names a credential that must never be stored here.
    static bool isSecretKey(const QString &key);

    // The number of times the file was rewritten since the store was made.
    int fileWrites() const { return _fileWrites; }

private:
    using Change = std::pair<std::string, std::optional<nlohmann::ordered_json>>;

    bool write(const QString &key, std::optional<nlohmann::ordered_json> value);
    // Applies `changes` in order over the file's current content and rewrites it once, unless
    // nothing changes.
    bool writeChanges(std::vector<Change> changes);
    bool endBatch();
    // The file's object, or nullopt when missing; a corrupt file is set aside first.
    std::optional<nlohmann::ordered_json> readFile(bool *corrupt);
    bool setAside();
    const nlohmann::ordered_json *find(const QString &key) const;

    QString _filePath;
    nlohmann::ordered_json _values = nlohmann::ordered_json::object();
    bool _openedCleanly = true;
    bool _writable = true;
    QString _setAsidePath;
    int _batchDepth = 0;
    std::vector<Change> _gathered;
    int _fileWrites = 0;
};

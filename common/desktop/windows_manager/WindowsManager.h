#pragma once

#include <QList>
#include <QString>

// One registry entry: a modal dialog of the main window known by a fixed identifier.
struct Windows
{
    QString id;          // compared exactly (case-sensitive)
    bool isOpen = false; // false when the entry is added
};

// The registry of the application's modal dialogs. Each dialog marks itself open while it is
// shown; the desktop shell polls `changed` and enables its menus by `asOpeningWindows`. The
// registry holds no window and sends no notification. Entries are never removed.
//
// The application uses the one shared registry (`instance()`); tests may make their own.
// UI thread only.
class WindowsManager
{
public:
    WindowsManager() = default;
    WindowsManager(const WindowsManager &) = delete;
    WindowsManager &operator=(const WindowsManager &) = delete;

    // The registry of the application, created on first use and kept for the whole run.
    static WindowsManager &instance();

    // Appends a closed entry; an identifier already present is added again.
    void add(const QString &id);
    // Position of the first entry with this identifier; -1 when none.
    int indexOf(const QString &id) const;
    // Marks the first entry with this identifier open (closed); sets `changed` in every case,
    // also for an identifier that was never registered.
    void open(const QString &id);
    void close(const QString &id);

    bool asOpeningWindows() const;
    bool asNoOpeningWindows() const { return !asOpeningWindows(); }

    const QList<Windows> &entries() const { return _entries; }

    // Set by every open and close; the desktop shell clears it when it has redrawn.
    bool changed = false;

private:
    void setOpen(const QString &id, bool open);

    QList<Windows> _entries;
};

// Keeps one dialog's entry open for as long as it lives: opens it on construction and closes
// it on destruction, so a show sequence closes its entry on every way out (the dialog closed,
// the dialog skipped, an exception). Not copyable; an empty identifier does nothing.
class OpenWindowGuard
{
public:
    explicit OpenWindowGuard(QString id, WindowsManager &registry = WindowsManager::instance());
    ~OpenWindowGuard();
    OpenWindowGuard(const OpenWindowGuard &) = delete;
    OpenWindowGuard &operator=(const OpenWindowGuard &) = delete;

    const QString &id() const { return _id; }

private:
    QString _id;
    WindowsManager &_registry;
};

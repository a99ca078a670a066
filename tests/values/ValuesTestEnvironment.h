#pragma once

#include <QLocale>

// The values suite runs in the French locale and in Paris time (written as a POSIX rule, so no
// time-zone database is needed), whatever the machine's settings.
void useParisTimeZone();

// Installs a default locale for the lifetime of the object and restores the previous one.
class ScopedLocale
{
public:
    explicit ScopedLocale(const QLocale &locale)
        : _previous(QLocale())
    {
        QLocale::setDefault(locale);
    }
    ~ScopedLocale() { QLocale::setDefault(_previous); }

    ScopedLocale(const ScopedLocale &) = delete;
    ScopedLocale &operator=(const ScopedLocale &) = delete;

private:
    QLocale _previous;
};

inline QLocale frenchLocale()
{
    return QLocale(QLocale::French, QLocale::France);
}

inline QLocale englishLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

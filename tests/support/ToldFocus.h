#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

// What assistive technologies are told as the keyboard moves: every widget that takes the
// keyboard focus while it lives, with the role, name and description it has at that very
// moment (a screen reader reads them with the focus event, so a description set afterwards is
// not heard with it). UI thread.
class ToldFocus : public QObject
{
public:
    struct Told
    {
        QPointer<QObject> object;
        QAccessible::Role role = QAccessible::NoRole;
        QString name;
        QString description;
    };

    ToldFocus();
    ~ToldFocus() override;

    const QList<Told> &told() const { return _told; }
    // The last focus move told, if any.
    std::optional<Told> last() const;
    void clear() { _told.clear(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<Told> _told;
};

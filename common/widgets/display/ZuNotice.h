#pragma once

#include <QWidget>

// A line that tells the result of an action once it is done ("Vos identifiants sont valides"),
// holding what shows it (an icon, a text). Screen readers see a notification named by `text`,
// which they read as it shows (KitAccessibility).
class ZuNotice : public QWidget
{
    Q_OBJECT
public:
    explicit ZuNotice(QString text, QWidget *parent = nullptr);

    const QString &text() const { return _text; }

private:
    QString _text;
};

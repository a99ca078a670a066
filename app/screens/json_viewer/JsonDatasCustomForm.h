#pragma once

#include <QWidget>

class ZuText;

// The body of the JSON viewer: the text it was given, in black 12-pixel plain text on as many
// lines as it has, across the full width. The frame scrolls it when it is taller.
class JsonDatasCustomForm : public QWidget
{
    Q_OBJECT
public:
    explicit JsonDatasCustomForm(QString text, QWidget *parent = nullptr);

    const QString &text() const { return _text; }
    ZuText *textView() const { return _view; }

private:
    QString _text;
    ZuText *_view = nullptr;
};

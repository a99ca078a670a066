#pragma once

#include "common/widgets/kit/Glyph.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;
class ZuCardContainer;

// A section of the settings: a card with the section's icon and title in slate grey above its
// controls, laid out in a column. The controls become children of the section.
class SettingContainer : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb titleColor = 0xFF526272;

    SettingContainer(const QString &title, Glyph icon, QList<QWidget *> children,
                     QWidget *parent = nullptr);

    QString title() const { return _title; }
    ZuCardContainer *card() const { return _card; }

private:
    QString _title;
    ZuCardContainer *_card = nullptr;
};

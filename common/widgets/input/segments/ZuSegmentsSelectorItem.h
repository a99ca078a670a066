#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

// One segment of a segment selector: the value it stands for (compared by equality), its
// caption, and the colour of the thumb while it is the selected one.
struct ZuSegmentsSelectorItem
{
    QVariant value;
    QString text;
    QRgb thumbColor = 0xFF448AFF;
};

// The selector's style; `typeselection` is the only one and changes nothing.
enum class SegmentsSelectorStyles { typeselection };
QString enumText(SegmentsSelectorStyles value);

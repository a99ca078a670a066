#include "common/widgets/gfx/zuRectangle.h"

#include <QLocale>

zuRectangle zuRectangle::margin(const QMarginsF &insets) const
{
    return zuRectangle(x + insets.left(), y + insets.top(),
                       width - (insets.left() + insets.right()),
                       height - (insets.top() + insets.bottom()));
}

QString zuRectangle::toString() const
{
    return QStringLiteral("zuRectangle {x=%1; y=%2; width=%3; height=%4}")
        .arg(realText(x), realText(y), realText(width), realText(height));
}

QString realText(qreal value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(QLatin1String("inf")) &&
        !text.contains(QLatin1String("nan")))
        text += QLatin1String(".0");
    return text;
}

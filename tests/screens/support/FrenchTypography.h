#pragma once

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

// A text set as French sets it: a non-breaking space, never a breaking one, before "?", ":", "!"
// and ";" (a breaking one lets the sign wrap alone onto the next line), and no sentence told twice.
inline ::testing::AssertionResult setInFrench(const QString &text)
{
    static const QRegularExpression breakingSpace(QStringLiteral("[ \\n][?:!;]"));
    if (const QRegularExpressionMatch found = breakingSpace.match(text); found.hasMatch())
        return ::testing::AssertionFailure()
               << "a breaking space before \"" << found.captured(0).right(1).toStdString()
               << "\" at " << found.capturedStart() << " in: " << text.toStdString();
    static const QRegularExpression sentence(QStringLiteral("[^.!?\\n]+[.!?]"));
    QStringList seen;
    for (auto it = sentence.globalMatch(text); it.hasNext();) {
        const QString one = it.next().captured(0).trimmed();
        if (one.size() > 12 && seen.contains(one))
            return ::testing::AssertionFailure()
                   << "told twice: \"" << one.toStdString() << "\" in: " << text.toStdString();
        seen << one;
    }
    return ::testing::AssertionSuccess();
}

/*
 * Prepares the viewer's text and file name by plain character replacement, without parsing the
 * JSON. layOut first inserts line feeds around braces and after commas that follow a quote, then
 * indents line by line from a running brace count.
 */
#include "app/screens/json_viewer/JsonDatasText.h"

#include <QStringList>

#include <algorithm>

QString JsonDatasText::layOut(const QString &compactJson)
{
    QString text = compactJson;
    text.replace(QStringLiteral("{"), QStringLiteral("{\n"));
    text.replace(QStringLiteral(":{"), QStringLiteral(":\n{"));
    text.replace(QStringLiteral("}"), QStringLiteral("\n}"));
    text.replace(QStringLiteral("},"), QStringLiteral("},\n"));
    text.replace(QStringLiteral("\","), QStringLiteral("\",\n"));

    QString laidOut;
    int depth = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1Char('{')))
            ++depth;
        // Counted before the line is written, so {"a":{"b":"c"}} indents its braces by 2, 4, 2 and
        // 0 blanks: an opening brace stands level with its members, a closing one a level further
        // left.
        if (line.contains(QLatin1Char('}')))
            --depth;
        laidOut += QLatin1Char('\n');
        laidOut += QString(2 * std::max(depth, 0), QLatin1Char(' '));
        laidOut += line;
    }
    return laidOut;
}

QString JsonDatasText::fileNameOf(const QString &nameDesc)
{
    QString name = nameDesc;
    name.replace(QLatin1Char('\''), QLatin1Char('-'));
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    // A name is a file name, never a path: no folder of it is taken, no hidden file made.
    name.remove(QLatin1Char('/'));
    name.remove(QLatin1Char('\\'));
    // Runs after the separators are gone: "/.x" becomes ".x" first and then "x".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.toUpper();
}

#pragma once

#include <QString>

// The inputs of the JSON viewer, made from what a screen sends to URSSAF.
class JsonDatasText
{
public:
    // A compact JSON text laid out for reading: a line per member and per brace, two blanks
    // of indentation per level of braces, the whole beginning with a line feed. An empty text
    // gives a single line feed.
    static QString layOut(const QString &compactJson);
    // The proposed file name (without extension) for a customer's display name: "'" become
    // "-", blanks "_", path separators and leading dots dropped, all upper-cased ("Madame
    // D'Arc Jeanne" gives "MADAME_D-ARC_JEANNE", "../Dupont/Jean" gives "DUPONTJEAN").
    static QString fileNameOf(const QString &nameDesc);
};

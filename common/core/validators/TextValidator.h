#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// What a text typed, pasted or read may hold before it goes to URSSAF or to the accounting
// file: printable characters only, without blanks or line ends around it.
class TextValidator
{
public:
    // The first character that is no printable text: a control character (C0, DEL, C1), a
    // format character (bidirectional marks, embeddings, overrides and isolates, zero-width
    // characters, the byte order mark, the soft hyphen), a line or paragraph separator, half
    // of a surrogate pair alone or a non-character. None for a text without one. The blanks and
    // line ends around the text (a tab, a line end) are not looked at: hasEdgeBlanks tells them.
    static std::optional<char32_t> firstRefusedCharacter(QStringView text);
    // A blank or a line end (a white space of any kind) starts or ends the text.
    static bool hasEdgeBlanks(QStringView text);

    // What a field says of its text, in French; "" when the text holds neither.
    // "Caractère interdit (U+200B)".
    static QString refusedCharacterText(QStringView text);
    // "Espace en début ou en fin".
    static QString edgeBlanksText(QStringView text);
    // The first of the two above that applies; "" for a clean text.
    static QString faultText(QStringView text);
};

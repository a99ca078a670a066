/*
 * Reduces an edit of the stored secret to the characters it typed, by comparing the field's text
 * before and after.
 */
#include "app/screens/urssaf_login/StoredSecretFormatter.h"

#include <algorithm>

TextEditingValue StoredSecretFormatter::formatEditUpdate(const TextEditingValue &oldValue,
                                                         const TextEditingValue &newValue) const
{
    if (oldValue.text != _stored)
        return newValue;
    const QString typed = typedPart(oldValue.text, newValue.text);
    return TextEditingValue::collapsed(typed, static_cast<int>(typed.size()));
}

QString StoredSecretFormatter::typedPart(const QString &oldText, const QString &newText)
{
    const qsizetype shorter = std::min(oldText.size(), newText.size());
    qsizetype start = 0;
    while (start < shorter && oldText.at(start) == newText.at(start))
        ++start;
    // The end scan stops at what the start scan left, so no character is counted twice: "aa" to
    // "aaa" gives start 2, end 0 and "a".
    qsizetype end = 0;
    while (end < shorter - start &&
           oldText.at(oldText.size() - 1 - end) == newText.at(newText.size() - 1 - end))
        ++end;
    return newText.mid(start, newText.size() - start - end);
}

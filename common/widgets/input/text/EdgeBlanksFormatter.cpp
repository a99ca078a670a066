/*
 * Finds the blanks to cut by scanning inwards from the ends, then moves the caret back by what was
 * cut at the start.
 */
#include "common/widgets/input/text/EdgeBlanksFormatter.h"

#include <algorithm>

std::shared_ptr<const TextInputFormatter> EdgeBlanksFormatter::shared()
{
    static const auto formatter = std::make_shared<const EdgeBlanksFormatter>();
    return formatter;
}

TextEditingValue EdgeBlanksFormatter::formatEditUpdate(const TextEditingValue &oldValue,
                                                       const TextEditingValue &newValue) const
{
    const QString &text = newValue.text;
    qsizetype first = 0;
    while (first < text.size() && text[first].isSpace())
        ++first;
    qsizetype end = text.size();
    if (TextEditingValue::insertedLength(oldValue.text, text) > 1) {
        // Stopping at `first` makes a text of blanks only come out empty.
        while (end > first && text[end - 1].isSpace())
            --end;
    }
    if (first == 0 && end == text.size())
        return newValue;
    // Two blanks, "ab" and one blank pasted with the caret at 5: first 2, end 4, caret 3 clamped
    // to 2.
    const qsizetype caret = std::clamp<qsizetype>(newValue.selectionEnd - first, 0, end - first);
    return TextEditingValue::collapsed(text.mid(first, end - first), static_cast<int>(caret));
}

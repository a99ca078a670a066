#include "common/widgets/input/text/InnerBlanksFormatter.h"

#include <algorithm>

std::shared_ptr<const TextInputFormatter> InnerBlanksFormatter::shared()
{
    static const auto formatter = std::make_shared<const InnerBlanksFormatter>();
    return formatter;
}

TextEditingValue InnerBlanksFormatter::formatEditUpdate(const TextEditingValue &,
                                                        const TextEditingValue &newValue) const
{
    const QString &text = newValue.text;
    QString kept;
    kept.reserve(text.size());
    int caret = newValue.selectionEnd;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!text[at].isSpace()) {
            kept.append(text[at]);
            continue;
        }
        // A run of white space: one blank, the others dropped (the caret moves back by those
        // before it).
        qsizetype end = at;
        while (end < text.size() && text[end].isSpace())
            ++end;
        if (end - at == 1) {
            kept.append(text[at]);
            continue;
        }
        kept.append(u' ');
        const qsizetype dropped = end - at - 1;
        if (caret > at + 1)
            caret -= int(std::min<qsizetype>(dropped, caret - at - 1));
        at = end - 1;
    }
    if (kept.size() == text.size())
        return newValue;
    return TextEditingValue::collapsed(std::move(kept), caret);
}

#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <utility>

// The text of an editor with its selection (a collapsed selection is the caret).
struct TextEditingValue
{
    QString text;
    int selectionStart = 0;
    int selectionEnd = 0;

    static TextEditingValue collapsed(QString text, int caret)
    {
        return {std::move(text), caret, caret};
    }
    bool operator==(const TextEditingValue &) const = default;

    // The inserted part of an edit, [start, end) in the new text: the new text less the start
    // and the end it shares with the old one.
    static std::pair<qsizetype, qsizetype> insertedRange(const QString &oldText,
                                                         const QString &newText)
    {
        qsizetype start = 0;
        while (start < oldText.size() && start < newText.size() && oldText[start] == newText[start])
            ++start;
        qsizetype oldEnd = oldText.size();
        qsizetype newEnd = newText.size();
        while (oldEnd > start && newEnd > start && oldText[oldEnd - 1] == newText[newEnd - 1]) {
            --oldEnd;
            --newEnd;
        }
        return {start, newEnd};
    }
    // How many characters an edit brought (1 for a typed character, more for a paste).
    static qsizetype insertedLength(const QString &oldText, const QString &newText)
    {
        const auto [start, end] = insertedRange(oldText, newText);
        return end - start;
    }
};

// Turns each edit of a text field into the value the field keeps: `formatEditUpdate` gets the
// value before and after the edit and returns the one to keep (the old one refuses the edit).
class TextInputFormatter
{
public:
    virtual ~TextInputFormatter() = default;
    virtual TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                              const TextEditingValue &newValue) const = 0;
};

// Formatters applied in order to each edit.
using TextInputFormatters = QList<std::shared_ptr<const TextInputFormatter>>;

// Automatic capitals of the typed text.
enum class TextCapitalization { none, words, sentences, characters };

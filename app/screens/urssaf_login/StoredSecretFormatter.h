#pragma once

#include "common/widgets/input/text/TextInputFormatter.h"

// The formatter of a secret field that holds a stored secret: an edit of the stored secret does
// not change it, it replaces it with what the edit typed (nothing for a deletion), caret at
// the end. The field never holds a mix of stored and typed characters, so a reveal of what it
// holds afterwards shows only typed ones. An edit of what is no longer the stored secret (the
// next keys, typed before the field drops the formatter) passes as typed.
class StoredSecretFormatter : public TextInputFormatter
{
public:
    explicit StoredSecretFormatter(QString stored)
        : _stored(std::move(stored))
    {
    }

    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                      const TextEditingValue &newValue) const override;

    // The characters that `newText` has in place of `oldText` (the middle part that differs
    // once the longest common start and end are set aside).
    static QString typedPart(const QString &oldText, const QString &newText);

private:
    QString _stored;
};

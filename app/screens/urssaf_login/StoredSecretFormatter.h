#pragma once

#include "common/widgets/input/text/TextInputFormatter.h"

// The formatter of a secret field that holds a stored secret: an edit does not change the
// stored secret, it replaces it with what the edit typed (nothing for a deletion), caret at
// the end. The field never holds a mix of stored and typed characters, so a reveal of what it
// holds afterwards shows only typed ones.
class StoredSecretFormatter : public TextInputFormatter
{
public:
    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                      const TextEditingValue &newValue) const override;

    // The characters that `newText` has in place of `oldText` (the middle part that differs
    // once the longest common start and end are set aside).
    static QString typedPart(const QString &oldText, const QString &newText);
};

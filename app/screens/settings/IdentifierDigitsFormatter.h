#pragma once

#include "common/widgets/input/text/TextInputFormatter.h"

#include <QRegularExpression>

#include <memory>

// The digit filter of the provider's identifier fields. Each edit first loses every character
// that is not a digit (a blank is kept where `keepBlanks` allows it), the rest of the text
// staying as it was, so a letter typed among digits cuts nothing; then only the start of the
// text that `pattern` matches is kept. The caret follows the characters it was between.
class IdentifierDigitsFormatter : public TextInputFormatter
{
public:
    IdentifierDigitsFormatter(const QString &pattern, bool keepBlanks);

    // NOVA and SIREN numbers: at most three groups of at most three digits, each group but the
    // last followed by an optional blank.
    static std::shared_ptr<const TextInputFormatter> groupsOfThree();
    // The establishment code: at most five digits.
    static std::shared_ptr<const TextInputFormatter> establishmentCode();

    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                      const TextEditingValue &newValue) const override;

private:
    QRegularExpression _pattern;
    bool _keepBlanks;
};

#pragma once

#include "common/widgets/input/text/TextInputFormatter.h"

#include <QRegularExpression>

#include <memory>

// The digit filter of the provider's identifier fields. Each edit keeps the digits of the
// text (and its blanks where `keepBlanks` allows them and they stand where `pattern` has
// them), whatever else was typed or pasted around them ("SAP", "N°", dots, dashes), so a
// letter typed among digits cuts nothing. An edit that leaves more digits than `pattern`
// takes is refused: the text stays as it was, never cut. The caret follows the characters it
// was between.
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

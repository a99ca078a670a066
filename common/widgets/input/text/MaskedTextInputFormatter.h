#pragma once

#include "common/widgets/input/text/TextInputFormatter.h"

// Formats typed identifiers by a mask: "x" marks a place for a typed character, any other
// character a place for the separator ("xxx xxx xxx" with " " for the SIREN and NOVA numbers).
//
// Typing at the end of the text follows the mask: a character typed where the mask has a
// separator is preceded by the separator (a separator typed there by hand is kept once), a
// text longer than the mask is refused. Deletions and replacements are kept as typed. An
// insertion anywhere else, or a paste, takes the digits of the new text and lays them out on
// the mask again, with the caret after the inserted digits; it is refused (the old text stays)
// when there are more digits than the mask has places.
class MaskedTextInputFormatter : public TextInputFormatter
{
public:
    MaskedTextInputFormatter(QString mask, QString separator);

    const QString &mask() const { return _mask; }
    const QString &separator() const { return _separator; }

    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                      const TextEditingValue &newValue) const override;

private:
    bool isSeparatorPlace(qsizetype position) const;
    TextEditingValue relayout(const TextEditingValue &oldValue,
                              const TextEditingValue &newValue) const;

    QString _mask;
    QString _separator;
};

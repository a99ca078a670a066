#pragma once

#include "common/widgets/input/text/TextInputFormatter.h"

#include <memory>

// Keeps blanks and line ends (white space of any kind) away from the ends of a field's text as
// it is edited: a paste (an edit that brings more than one character) loses those around the
// whole text at once; any other edit loses those at its start. A blank typed at the end stays,
// so that the next word can follow it; the owner takes the text without it
// (`ZuInputText::Options::trimmed`). The caret stays after the character it followed.
class EdgeBlanksFormatter : public TextInputFormatter
{
public:
    static std::shared_ptr<const TextInputFormatter> shared();

    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                      const TextEditingValue &newValue) const override;
};

#pragma once

#include "common/widgets/input/text/TextInputFormatter.h"

#include <memory>

// Keeps a field's words one blank apart as it is edited: a run of blanks and line ends (white
// space of any kind) inside the text, typed or pasted, becomes one blank; a second blank typed
// after a blank does nothing. Names go to URSSAF so (its rules refuse two blanks in a row). The
// caret stays after the character it followed.
class InnerBlanksFormatter : public TextInputFormatter
{
public:
    static std::shared_ptr<const TextInputFormatter> shared();

    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                      const TextEditingValue &newValue) const override;
};

/*
 * Feeds a mask formatter the text before an edit and the text as edited, and checks the text and
 * caret it returns. The first test takes separate edits from a table; the second passes each
 * result back in as the next starting point, as typing does.
 */
#include "common/widgets/input/text/MaskedTextInputFormatter.h"

#include "tests/widgets/KitTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A negative caret stands for the end of the text; the rows that edit inside the text give its
// place.
TextEditingValue at(const QString &text, int caret = -1)
{
    return TextEditingValue::collapsed(text, caret < 0 ? static_cast<int>(text.size()) : caret);
}

struct Edit
{
    const char *name;
    TextEditingValue before;
    TextEditingValue typed;
    TextEditingValue kept;
};

TEST(MaskedTextInputFormatter, editsFollowTheMask)
{
    const MaskedTextInputFormatter mask("xxx xxx xxx", " ");
    // In the rows that shorten the text it is kept as it is, even off the mask: "123 4" without
    // its blank stays "1234". An insertion inside is laid out again and the caret stays behind the
    // same digit: in "123 9456" caret 5 follows four digits, and in "123 945 6" it still does. The
    // mask holds nine digits, so a tenth brings back the whole earlier value.
    const Edit edits[] = {
        {"first digit", at(""), at("1"), at("1")},
        {"third digit", at("12"), at("123"), at("123")},
        {"fourth digit gets a blank", at("123"), at("1234"), at("123 4")},
        {"seventh digit gets a blank", at("123 456"), at("123 4567"), at("123 456 7")},
        {"eleventh character as typed", at("123 456 78"), at("123 456 789"), at("123 456 789")},
        {"twelfth character refused", at("123 456 789"), at("123 456 7890"), at("123 456 789")},
        {"separator typed by hand kept once", at("123"), at("123 "), at("123 ")},
        {"after a hand-typed separator", at("123 "), at("123 4"), at("123 4")},
        {"deletion of a digit", at("123 45"), at("123 4"), at("123 4")},
        {"deletion of a separator", at("123 4"), at("1234", 3), at("1234", 3)},
        {"everything deleted", at("123 456"), at(""), at("")},
        {"replacement of a selection", at("123 456"), at("9", 1), at("9", 1)},
        // Inside the text or pasted: the digits laid out again, none lost or doubled.
        {"digit typed inside", at("123 456"), at("1293 456", 3), at("129 345 6", 3)},
        {"digit typed at the start", at("123 456"), at("0123 456", 1), at("012 345 6", 1)},
        {"digit typed after a blank", at("123 456"), at("123 9456", 5), at("123 945 6", 5)},
        {"paste of nine digits", at(""), at("123456789"), at("123 456 789")},
        {"paste with blanks and dashes", at(""), at("123-456 789"), at("123 456 789")},
        {"paste into the middle", at("12"), at("1345 2", 5), at("134 52", 5)},
        {"insertion into a full text refused", at("123 456 789"), at("1230 456 789", 4),
         at("123 456 789")},
        {"paste of too many digits refused", at("1"), at("11234567890"), at("1")},
    };
    for (const Edit &e : edits) {
        const TextEditingValue kept = mask.formatEditUpdate(e.before, e.typed);
        EXPECT_EQ(kept.text, e.kept.text) << e.name;
        EXPECT_EQ(kept.selectionEnd, e.kept.selectionEnd) << e.name;
    }
}

TEST(MaskedTextInputFormatter, nineDigitsTypedOneByOneMakeThreeGroups)
{
    const MaskedTextInputFormatter mask("xxx xxx xxx", " ");
    TextEditingValue value = at("");
    for (QChar digit : QStringLiteral("123456789")) {
        const TextEditingValue typed = at(value.text + digit);
        value = mask.formatEditUpdate(value, typed);
    }
    EXPECT_EQ(value.text, QStringLiteral("123 456 789"));
    // Nine digits and two blanks put the caret at 11.
    EXPECT_EQ(value.selectionEnd, 11);
}

} // namespace

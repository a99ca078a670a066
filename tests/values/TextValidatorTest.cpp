#include "common/core/validators/TextValidator.h"

#include <gtest/gtest.h>

namespace {

// A text as it may come from a paste: characters that are no text, and blanks around it.
struct TextCase
{
    const char *name;
    QString text;
    std::optional<char32_t> refused;
    bool edgeBlanks;
};

TEST(TextValidator, findsTheCharactersThatAreNoTextAndTheBlanksAroundIt)
{
    const TextCase cases[] = {
        {"plain", QStringLiteral("Jean-Pierre D'Arc"), std::nullopt, false},
        {"accents and ligature", QStringLiteral("Chloé Œuvray à Saint-Étienne"), std::nullopt,
         false},
        {"empty", QString(), std::nullopt, false},
        {"blanks inside", QStringLiteral("12  rue de la Paix"), std::nullopt, false},
        {"a no-break space inside", QStringLiteral("Le\u00A0Clos"), std::nullopt, false},
        {"an emoji (a surrogate pair)", QStringLiteral("Caf\u00E9 \U0001F600"), std::nullopt,
         false},
        {"blanks around", QStringLiteral("   DUPONT   "), std::nullopt, true},
        {"a line end after", QStringLiteral("BNPAFRPPXXX\n"), std::nullopt, true},
        {"a tab before", QStringLiteral("\tDUPONT"), std::nullopt, true},
        {"a no-break space after", QStringLiteral("DUPONT\u00A0"), std::nullopt, true},
        {"NUL", QStringLiteral("Le Clos").insert(2, QChar(0)), U'\u0000', false},
        {"a tab inside", QStringLiteral("12\true"), U'\t', false},
        {"a line end inside", QStringLiteral("12 rue\nde la Paix"), U'\n', false},
        {"bell", QStringLiteral("Lieu\u0007dit"), U'\u0007', false},
        {"an escape sequence", QStringLiteral("Rue\u001B[31m"), U'\u001B', false},
        {"DEL", QStringLiteral("Rue\u007F"), U'\u007F', false},
        {"a C1 control", QStringLiteral("Rue\u0085x"), U'\u0085', false},
        {"a right-to-left override", QStringLiteral("Martin\u202Eniram"), U'\u202E', false},
        {"a left-to-right mark", QStringLiteral("Martin\u200E"), U'\u200E', false},
        {"an isolate", QStringLiteral("\u2067Martin\u2069"), U'\u2067', false},
        {"a zero-width space", QStringLiteral("Mar\u200Btin"), U'\u200B', false},
        {"a zero-width joiner", QStringLiteral("Mar\u200Dtin"), U'\u200D', false},
        {"a byte order mark", QStringLiteral("\uFEFFMartin"), U'\uFEFF', false},
        {"a soft hyphen", QStringLiteral("Mar\u00ADtin"), U'\u00AD', false},
        {"a line separator", QStringLiteral("Rue\u2028Haute"), U'\u2028', false},
        {"a non-character", QStringLiteral("Rue\uFFFF"), U'\uFFFF', false},
        {"half a surrogate pair", QStringLiteral("Rue") + QChar(0xD83D), U'\xD83D', false},
        {"a lone low surrogate", QString(QChar(0xDE00)) + QStringLiteral("Rue"), U'\xDE00', false},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextValidator::firstRefusedCharacter(c.text), c.refused);
        EXPECT_EQ(TextValidator::hasEdgeBlanks(c.text), c.edgeBlanks);
        const QString fault = TextValidator::faultText(c.text);
        EXPECT_EQ(fault.isEmpty(), !c.refused && !c.edgeBlanks) << fault.toStdString();
    }
}

TEST(TextValidator, saysWhichCharacterIsRefusedAndThatBlanksSurroundTheText)
{
    EXPECT_EQ(TextValidator::faultText(QStringLiteral("Mar\u200Btin")),
              QStringLiteral("Caractère interdit (U+200B)"));
    EXPECT_EQ(TextValidator::faultText(QStringLiteral("Rue\tHaute")),
              QStringLiteral("Caractère interdit (U+0009)"));
    EXPECT_EQ(TextValidator::faultText(QStringLiteral("DUPONT\n")),
              QStringLiteral("Espace en début ou en fin"));
    // A refused character is told first: removing the blanks alone would not do.
    EXPECT_EQ(TextValidator::faultText(QStringLiteral(" Mar\u202Etin ")),
              QStringLiteral("Caractère interdit (U+202E)"));
}

} // namespace

#include "common/core/failures/FailureWording.h"

#include <array>

namespace FailureWording {

// In the order of FailureKind.
constexpr std::array<Row, 11> failureWordingRows{{
    {.kind = FailureKind::damaged,
     .inSentence = u"le fichier est endommagé",
     .accountingReadShort = u"Fichier de Quarvo Compta endommagé",
     .accountingRead =
         u"Le fichier de Quarvo Compta est endommagé\u00A0: ses factures et ses clients "
         u"ne peuvent pas être lus. Vérifiez-le avec le logiciel Quarvo Compta ou "
         u"remplacez-le par une de ses sauvegardes.",
     .accountingLink =
         u"Le fichier de Quarvo Compta trouvé est endommagé\u00A0: vérifiez-le avec le "
         u"logiciel Quarvo Compta ou choisissez-en un autre."},
    {.kind = FailureKind::locked,
     .inSentence = u"le fichier est occupé par un autre programme",
     .accountingReadShort = u"Fichier de Quarvo Compta occupé",
     .accountingRead = u"Le fichier de Quarvo Compta est occupé par un autre programme\u00A0: ses "
                       u"chiffres seront lus dès qu'il sera libéré.",
     .accountingLink =
         u"Le fichier de Quarvo Compta est occupé par un autre programme\u00A0: il sera "
         u"connecté dès qu'il sera libéré."},
    {.kind = FailureKind::missing,
     .inSentence = u"le fichier est introuvable ou ne peut pas être ouvert",
     .accountingReadShort = u"Fichier de Quarvo Compta introuvable",
     .accountingRead = u"Le fichier de Quarvo Compta est introuvable\u00A0: choisissez-le dans les "
                       u"paramètres (Menu [Fichier] => [Paramètres])."},
    {.kind = FailureKind::diskFullOrRefused, .inSentence = u"disque plein ou écriture refusée"},
    {.kind = FailureKind::folderMissing, .inSentence = u"le dossier n'existe pas"},
    {.kind = FailureKind::writeRefused, .inSentence = u"écriture non autorisée à cet emplacement"},
    {.kind = FailureKind::diskFull, .inSentence = u"le disque est plein"},
    {.kind = FailureKind::folderInPlace, .inSentence = u"un dossier porte déjà ce nom"},
    {.kind = FailureKind::tooLarge,
     .inSentence = u"le fichier contient une valeur trop grande pour être lue",
     .accountingRead = u"Le fichier de Quarvo Compta contient une valeur trop grande pour être "
                       u"lue\u00A0: vérifiez-le avec le logiciel Quarvo Compta."},
    {.kind = FailureKind::tooLong,
     .inSentence = u"la lecture a duré trop longtemps",
     .accountingReadShort = u"Lecture trop longue",
     .accountingRead = u"La lecture du fichier de Quarvo Compta a duré trop longtemps\u00A0: "
                       u"réessayez dans un moment."},
    {.kind = FailureKind::unexpected, .inSentence = u"erreur inattendue"},
}};

consteval bool failureWordingRowsInKindOrder()
{
    for (std::size_t i = 0; i < failureWordingRows.size(); ++i) {
        if (failureWordingRows[i].kind != static_cast<FailureKind>(i) ||
            !failureWordingRows[i].inSentence)
            return false;
    }
    return true;
}
static_assert(failureWordingRowsInKindOrder(), "one row per FailureKind, in its order");

const Row &row(FailureKind kind)
{
    const auto index = static_cast<std::size_t>(kind);
    return failureWordingRows[index < failureWordingRows.size() ? index
                                                                : failureWordingRows.size() - 1];
}

QString inSentence(FailureKind kind)
{
    return QString::fromUtf16(row(kind).inSentence);
}

QString accountingReadShort(FailureKind kind)
{
    const char16_t *cell = row(kind).accountingReadShort;
    return !cell ? QStringLiteral("Lecture impossible") : QString::fromUtf16(cell);
}

QString accountingRead(FailureKind kind)
{
    const char16_t *cell = row(kind).accountingRead;
    return !cell ? QStringLiteral("Le fichier de Quarvo Compta n'a pas pu être lu (") +
                       inSentence(kind) + QStringLiteral(").")
                 : QString::fromUtf16(cell);
}

QString accountingLink(FailureKind kind)
{
    const char16_t *cell = row(kind).accountingLink;
    return !cell ? QStringLiteral("Le fichier de Quarvo Compta trouvé n'a pas pu être ouvert (") +
                       inSentence(kind) + QStringLiteral(").")
                 : QString::fromUtf16(cell);
}

} // namespace FailureWording

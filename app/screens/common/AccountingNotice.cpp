#include "app/screens/common/AccountingNotice.h"

namespace AccountingNotice {

QString shortText(FailureKind failure)
{
    switch (failure) {
    case FailureKind::damaged:
        return QStringLiteral("Fichier de Quarvo Compta endommagé");
    case FailureKind::locked:
        return QStringLiteral("Fichier de Quarvo Compta occupé");
    case FailureKind::missing:
        return QStringLiteral("Fichier de Quarvo Compta introuvable");
    case FailureKind::tooLong:
        return QStringLiteral("Lecture trop longue");
    default:
        return QStringLiteral("Lecture impossible");
    }
}

QString text(FailureKind failure)
{
    switch (failure) {
    case FailureKind::damaged:
        return QStringLiteral("Le fichier de Quarvo Compta est endommagé : ses factures et ses "
                              "clients ne peuvent pas être lus. Vérifiez-le avec le logiciel "
                              "Quarvo Compta ou remplacez-le par une de ses sauvegardes.");
    case FailureKind::locked:
        return QStringLiteral("Le fichier de Quarvo Compta est occupé par un autre programme : "
                              "ses chiffres seront lus dès qu'il sera libéré.");
    case FailureKind::missing:
        return QStringLiteral("Le fichier de Quarvo Compta est introuvable : choisissez-le dans "
                              "les paramètres (Menu [Fichier] => [Paramètres]).");
    case FailureKind::tooLarge:
        return QStringLiteral("Le fichier de Quarvo Compta contient une valeur trop grande pour "
                              "être lue : vérifiez-le avec le logiciel Quarvo Compta.");
    case FailureKind::tooLong:
        return QStringLiteral("La lecture du fichier de Quarvo Compta a duré trop longtemps : "
                              "réessayez dans un moment.");
    default:
        return QStringLiteral("Le fichier de Quarvo Compta n'a pas pu être lu (") +
               OutsideFailure::text(failure) + QStringLiteral(").");
    }
}

} // namespace AccountingNotice

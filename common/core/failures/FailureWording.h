#pragma once

#include "common/core/failures/OutsideFailure.h"

#include <QString>

// The French wording of the outside failure kinds, written once: one row per kind, one column
// per way it is told. A null cell takes its column's general wording, built around the
// kind's `inSentence`.
namespace FailureWording {

struct Row
{
    FailureKind kind;
    // Set inside a sentence, lower case: "le fichier est endommagé".
    const char16_t *inSentence = nullptr;
    // The accounting file could not be read: a few words for a figure's place ("Fichier de
    // Quarvo Compta occupé"; else "Lecture impossible") ...
    const char16_t *accountingReadShort = nullptr;
    // ... and the sentence: what happened and what to do (else "Le fichier de Quarvo Compta
    // n'a pas pu être lu (<inSentence>).").
    const char16_t *accountingRead = nullptr;
    // The accounting file found could not be linked, why (else "Le fichier de Quarvo Compta
    // trouvé n'a pas pu être ouvert (<inSentence>).").
    const char16_t *accountingLink = nullptr;
};

// The row of `kind`.
const Row &row(FailureKind kind);

QString inSentence(FailureKind kind);
QString accountingReadShort(FailureKind kind);
QString accountingRead(FailureKind kind);
QString accountingLink(FailureKind kind);

} // namespace FailureWording

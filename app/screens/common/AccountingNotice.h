#pragma once

#include "common/core/failures/OutsideFailure.h"

#include <QString>

// What a screen shows in place of what it reads from the accounting file when the read failed:
// what happened and what to do, in French, never SQLite's own text (FailureWording's
// `accountingRead…` columns).
namespace AccountingNotice {

// A few words, for a figure's place ("Fichier de Quarvo Compta occupé").
QString shortText(FailureKind failure);
// The sentence: what happened to the file and what to do.
QString text(FailureKind failure);

} // namespace AccountingNotice

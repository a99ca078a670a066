#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

class QWidget;

// What the screens tell of a linked accounting file that is another provider's than the one
// the settings name (AccountingProvider): said once it is linked and on the home page, and
// every action that would send to URSSAF or write into it refused with why.
namespace ProviderNotice {

// "Fichier comptable d'un autre prestataire".
QString title();
// Once a file was linked: when it is another provider's, says so over `context` (what is
// shown of it, what is not done with it, what to do). Nothing otherwise.
QCoro::Task<> tellLinked(QPointer<QWidget> context);
// Before an action that sends to URSSAF (`refusedTitle`, `notDone`: "Aucune inscription n'est
// faite"): true, after telling why over `context`, when the linked file is another
// provider's; false at once otherwise.
QCoro::Task<bool> refused(QPointer<QWidget> context, QString refusedTitle, QString notDone);

} // namespace ProviderNotice

#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The owed writes the linked accounting file cannot take because it lacks their row, or holds
// another one under its Id (another company's file is linked, or the row was deleted or
// changed), or a customer whose names the user must confirm: each stays owed, and is tried again
// once another file is linked (a new QuarvoCompta::linkId), once the linked file was written since
// (its modification time or size changed: the row may have been put back), or at the next start,
// not at every run of the keeper. Kept for the run only. Interface thread.
namespace WritesAwaitingTheirFile {

enum class Write {
    invoiceMark,  // of a payment request, by its Id
    registration, // of a local customer, by its Id
};

// The user's word a write waits for: that the customer's row, named otherwise wholly, is that
// customer.
struct WaitingQuestion
{
    // The names the row holds.
    QString rowName;
    // Whether the row shows as registered (its "Réinscrire" rather than "Inscrire").
    bool rowRegistered = false;
};

// The linked file lacks the row of `id`'s write.
void note(Write write, qint64 id);
// The linked file holds the row of `id`'s write under names only the user may confirm.
void noteQuestion(Write write, qint64 id, const WaitingQuestion &question);
// The question `id`'s write waits for in the file linked now, as it stood when the write was
// tried; none when it waits for none there.
std::optional<WaitingQuestion> questionOf(Write write, qint64 id);
// The writes of `owed` that do not wait for another file than the one linked now, as it stood
// when they were tried.
QList<qint64> writable(Write write, const QList<qint64> &owed);
// Whether the user was told this run that `id`'s write waits for its file: he is told once.
bool told(Write write, qint64 id);
void markTold(Write write, qint64 id);
// The file took it (or nothing is owed any more).
void forget(Write write, qint64 id);
// Tries every waiting write again at the next run, the user told of them or not (a question
// about a customer was answered).
void retryAll();
// Forgets every write: a new run (tests make several).
void forgetAll();

} // namespace WritesAwaitingTheirFile

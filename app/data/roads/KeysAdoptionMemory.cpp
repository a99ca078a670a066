/*
 * Turns the outcome of a key adoption into one text and back, and keeps it in the attribute store.
 * The file's state goes on the first line and the digests of the unmatched records after it.
 */
#include "app/data/roads/KeysAdoptionMemory.h"

#include "common/core/attributes/dbObject.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/sql/sqlite.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {

const QString keysMemoryClass = QStringLiteral("accounting");
const QString keysMemoryAttribute = QStringLiteral("keysAdoptionTried");

// Whether the store ever held the class: its read would make the class and attribute rows
// otherwise (a look that writes).
bool keysMemoryClassStored()
{
    // A plain query on the class table, so that asking leaves the store as it was.
    SqliteStatement query(sqlite::connection(),
                          QStringLiteral("SELECT 1 FROM [OBJECT_CLASS] WHERE [Name] = ? LIMIT 1"));
    query.bind(1, keysMemoryClass);
    return query.step();
}

} // namespace

QString KeysAdoptionMemory::loadText()
{
    if (!keysMemoryClassStored())
        return {};
    return dbObject::getStringValue(keysMemoryClass, keysMemoryAttribute, -1);
}

bool KeysAdoptionMemory::storeText(const QString &text)
{
    return dbObject::setStringValue(keysMemoryClass, keysMemoryAttribute, text, -1);
}

QString KeysAdoptionMemory::text() const
{
    // A QSet has no stable order; sorting makes equal sets give equal texts.
    std::vector<quint64> sorted(records.cbegin(), records.cend());
    std::sort(sorted.begin(), sorted.end());
    // Three digests take 24 bytes, hence 32 characters in base 64.
    QByteArray bytes(qsizetype(sorted.size() * sizeof(quint64)), Qt::Uninitialized);
    for (std::size_t at = 0; at < sorted.size(); ++at)
        qToLittleEndian(sorted[at], bytes.data() + at * sizeof(quint64));
    return file + u'\n' + QString::fromLatin1(bytes.toBase64());
}

KeysAdoptionMemory KeysAdoptionMemory::fromText(const QString &text)
{
    // The first new line ends the file's state, which must therefore contain none.
    const qsizetype end = text.indexOf(u'\n');
    if (end < 0)
        return {};
    KeysAdoptionMemory memory{.file = text.left(end)};
    const QByteArray bytes = QByteArray::fromBase64(text.mid(end + 1).toLatin1());
    // The division drops an incomplete last digest: 20 bytes give 2.
    const qsizetype count = bytes.size() / qsizetype(sizeof(quint64));
    memory.records.reserve(count);
    for (qsizetype at = 0; at < count; ++at)
        memory.records.insert(qFromLittleEndian<quint64>(bytes.constData() + at * 8));
    return memory;
}

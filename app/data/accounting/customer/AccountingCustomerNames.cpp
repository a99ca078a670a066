#include "app/data/accounting/customer/AccountingCustomerNames.h"

#include "common/core/values/Strings.h"

#include <QSet>
#include <QStringList>

namespace {

// Words that tell no one apart: particles and articles of names, words of legal forms.
const QSet<QString> &particles()
{
    static const QSet<QString> words{
        QStringLiteral("de"),  QStringLiteral("la"),  QStringLiteral("le"),
        QStringLiteral("les"), QStringLiteral("du"),  QStringLiteral("des"),
        QStringLiteral("d"),   QStringLiteral("l"),   QStringLiteral("van"),
        QStringLiteral("von"), QStringLiteral("der"), QStringLiteral("den"),
        QStringLiteral("ten"), QStringLiteral("ter"), QStringLiteral("di"),
        QStringLiteral("da"),  QStringLiteral("del"), QStringLiteral("della"),
        QStringLiteral("dos"), QStringLiteral("das"), QStringLiteral("et"),
        QStringLiteral("y"),   QStringLiteral("el"),  QStringLiteral("al")};
    return words;
}

const QSet<QString> &legalForms()
{
    static const QSet<QString> words{QStringLiteral("sarl"),
                                     QStringLiteral("sas"),
                                     QStringLiteral("sasu"),
                                     QStringLiteral("eurl"),
                                     QStringLiteral("sa"),
                                     QStringLiteral("sci"),
                                     QStringLiteral("snc"),
                                     QStringLiteral("scop"),
                                     QStringLiteral("scp"),
                                     QStringLiteral("selarl"),
                                     QStringLiteral("ei"),
                                     QStringLiteral("eirl"),
                                     QStringLiteral("societe"),
                                     QStringLiteral("ste"),
                                     QStringLiteral("cie"),
                                     QStringLiteral("compagnie"),
                                     QStringLiteral("entreprise"),
                                     QStringLiteral("ets"),
                                     QStringLiteral("etablissements"),
                                     QStringLiteral("association"),
                                     QStringLiteral("groupe")};
    return words;
}

// Lower case without accents, typographic apostrophes as plain ones.
QString folded(const QString &text)
{
    QString out = Strings::replaceAccent(text).toLower();
    out.replace(u'\u2019', u'\'');
    return out;
}

// The words that name someone: "d'" and "l'" before a name are particles; other apostrophes
// are dropped ("n'diaye" is "ndiaye"); particles, articles and single letters left out.
QStringList nameWords(const QString &text, const QSet<QString> &ignored = {})
{
    QStringList words;
    QString spaced = folded(text);
    for (QChar &c : spaced) {
        if (!c.isLetterOrNumber() && c != u'\'')
            c = u' ';
    }
    for (QString word : spaced.split(u' ', Qt::SkipEmptyParts)) {
        if (word.size() > 2 &&
            (word.startsWith(QStringLiteral("d'")) || word.startsWith(QStringLiteral("l'"))))
            word = word.mid(2);
        word.remove(u'\'');
        if (word.size() < 2 || particles().contains(word) || ignored.contains(word))
            continue;
        words.append(word);
    }
    return words;
}

// The name written in one piece: "De La Fontaine" and "Delafontaine" alike.
QString joined(const QString &text)
{
    QString out;
    for (const QChar c : folded(text)) {
        if (c.isLetterOrNumber())
            out.append(c);
    }
    return out;
}

bool shareAWord(const QStringList &a, const QStringList &b)
{
    for (const QString &word : a) {
        if (b.contains(word))
            return true;
    }
    return false;
}

// A family name written in one piece, with its particles and without them: "De La Fontaine"
// gives "delafontaine" and "fontaine", "N'Diaye" gives "ndiaye".
QStringList familyInOnePiece(const QString &family)
{
    QStringList pieces{joined(family)};
    const QString withoutParticles = nameWords(family).join(QString());
    if (withoutParticles != pieces.first())
        pieces.append(withoutParticles);
    pieces.removeAll(QString());
    return pieces;
}

// Two people share a name only as whole words in the same role (a family name with a family
// name, a first name with a first name), or by family names equal written in one piece: a
// name inside a longer one ("Martin" in "Martinez") is another name, and a family name that is
// someone else's first name ("Thomas") names no one in common.
bool peopleDifferWholly(const AccountingCustomerNames &a, const AccountingCustomerNames &b)
{
    if (shareAWord(familyInOnePiece(a.family), familyInOnePiece(b.family)))
        return false;
    const QStringList aFamily = nameWords(a.family);
    const QStringList bFamily = nameWords(b.family);
    const QStringList aFore = nameWords(a.fore);
    const QStringList bFore = nameWords(b.fore);
    // Nothing that names someone on one side: nothing contradicts.
    if ((aFamily.isEmpty() && aFore.isEmpty()) || (bFamily.isEmpty() && bFore.isEmpty()))
        return false;
    return !shareAWord(aFamily, bFamily) && !shareAWord(aFore, bFore);
}

bool companiesDifferWholly(const QString &a, const QString &b)
{
    if (joined(a) == joined(b))
        return false;
    const QStringList aWords = nameWords(a, legalForms());
    const QStringList bWords = nameWords(b, legalForms());
    if (aWords.isEmpty() || bWords.isEmpty())
        return false;
    return !shareAWord(aWords, bWords);
}

} // namespace

bool AccountingCustomerNames::namesPerson() const
{
    return !joined(family).isEmpty() || !joined(fore).isEmpty();
}

bool AccountingCustomerNames::isEmpty() const
{
    return !namesPerson() && joined(company).isEmpty();
}

bool AccountingCustomerNames::differWholly(const AccountingCustomerNames &a,
                                           const AccountingCustomerNames &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a.namesPerson() && b.namesPerson())
        return peopleDifferWholly(a, b);
    if (!a.namesPerson() && !b.namesPerson())
        return companiesDifferWholly(a.company, b.company);
    // A person's names on one side, a company's alone on the other.
    return true;
}

QString AccountingCustomerNames::shown() const
{
    const QString person = (family + u' ' + fore).simplified();
    return person.isEmpty() ? company.simplified() : person;
}

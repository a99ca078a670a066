#include "common/email/EmailValidator.h"

#include "common/core/values/StringExtension.h"

namespace {

constexpr qsizetype kMaxLocalPart = 64;
constexpr qsizetype kMaxLabel = 64;
constexpr qsizetype kMaxAddress = 255;

bool isEmailDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool isHexDigit(QChar c)
{
    const QChar lower = c.toLower();
    return isEmailDigit(c) || (lower >= QLatin1Char('a') && lower <= QLatin1Char('f'));
}

bool isInternational(QChar c)
{
    return c.unicode() >= 128;
}

bool isAtom(QChar c)
{
    static const QString specials = QStringLiteral("!#$%&'*+-/=?^_`{|}~");
    return isInternational(c) || isLetter(c) || isEmailDigit(c) || specials.contains(c);
}

// One pass over one address: the scan position and the kind of the last label character.
class Scanner
{
public:
    explicit Scanner(const QString &text)
        : _text(text)
    {
    }

    bool validate()
    {
        if (!skipLocalPart())
            return false;
        if (_index + 1 >= _text.size() || _index > kMaxLocalPart || at(_index) != u'@')
            return false;
        ++_index;
        if (at(_index) != u'[') {
            return skipDomain() && _index == _text.size();
        }
        ++_index;
        if (_index + 8 >= _text.size())
            return false;
        if (_text.mid(_index - 1).toLower().contains(QLatin1String("ipv6:"))) {
            _index += 5;
            if (!skipIPv6Literal())
                return false;
        } else if (!skipIPv4Literal()) {
            return false;
        }
        if (_index >= _text.size() || at(_index) != u']')
            return false;
        ++_index;
        return _index == _text.size();
    }

private:
    QChar at(qsizetype index) const { return _text.at(index); }
    bool atEnd() const { return _index >= _text.size(); }

    bool skipLocalPart()
    {
        if (at(0) == u'\'')
            return skipQuoted() && !atEnd();
        if (!skipAtom() || atEnd())
            return false;
        while (at(_index) == u'.') {
            ++_index;
            if (atEnd() || !skipAtom() || atEnd())
                return false;
        }
        return true;
    }

    bool skipAtom()
    {
        const qsizetype start = _index;
        while (!atEnd() && isAtom(at(_index)))
            ++_index;
        return _index > start;
    }

    bool skipQuoted()
    {
        bool escaped = false;
        ++_index;
        while (!atEnd()) {
            const QChar c = at(_index);
            if (c == u'\\')
                escaped = !escaped;
            else if (!escaped && c == u'\'')
                break;
            else
                escaped = false;
            ++_index;
        }
        if (atEnd())
            return false;
        ++_index;
        return true;
    }

    bool isDomainStart(QChar c)
    {
        if (isLetter(c) || isInternational(c)) {
            _kind = SubdomainType::Alphabetic;
            return true;
        }
        if (isEmailDigit(c)) {
            _kind = SubdomainType::Numeric;
            return true;
        }
        _kind = SubdomainType::None;
        return false;
    }

    bool isDomain(QChar c)
    {
        if (isLetter(c) || c == u'-' || isInternational(c)) {
            _kind = SubdomainType::Alphabetic;
            return true;
        }
        if (isEmailDigit(c)) {
            _kind = SubdomainType::Numeric;
            return true;
        }
        return false;
    }

    bool skipLabel()
    {
        const qsizetype start = _index;
        if (!isDomainStart(at(_index)))
            return false;
        ++_index;
        while (!atEnd() && isDomain(at(_index)))
            ++_index;
        return _index - start < kMaxLabel && at(_index - 1) != u'-';
    }

    bool skipDomain()
    {
        if (!skipLabel())
            return false;
        if (atEnd() || at(_index) != u'.')
            return false;
        do {
            ++_index;
            if (atEnd() || !skipLabel())
                return false;
        } while (!atEnd() && at(_index) == u'.');
        return _kind != SubdomainType::Numeric;
    }

    bool skipIPv4Literal()
    {
        int groups = 0;
        while (!atEnd() && groups < 4) {
            const qsizetype start = _index;
            int value = 0;
            while (!atEnd() && isEmailDigit(at(_index)) && _index - start < 4) {
                value = value * 10 + (at(_index).unicode() - '0');
                ++_index;
            }
            if (_index == start || _index - start > 3 || value > 255)
                return false;
            ++groups;
            if (groups < 4 && !atEnd() && at(_index) == u'.')
                ++_index;
        }
        return groups == 4;
    }

    bool skipIPv6Literal()
    {
        bool compact = false;
        int colons = 0;
        while (!atEnd()) {
            qsizetype start = _index;
            while (!atEnd() && isHexDigit(at(_index)))
                ++_index;
            if (atEnd())
                break;
            if (_index > start && colons > 2 && at(_index) == u'.') {
                _index = start;
                if (!skipIPv4Literal())
                    return false;
                return compact ? colons < 6 : colons == 6;
            }
            if (_index - start > 4)
                return false;
            if (at(_index) != u':')
                break;
            start = _index;
            while (!atEnd() && at(_index) == u':')
                ++_index;
            const qsizetype run = _index - start;
            if (run > 2)
                return false;
            if (run == 2) {
                if (compact)
                    return false;
                compact = true;
                colons += 2;
            } else {
                ++colons;
            }
        }
        if (colons < 2)
            return false;
        return compact ? colons < 7 : colons == 7;
    }

    const QString &_text;
    qsizetype _index = 0;
    SubdomainType _kind = SubdomainType::None;
};

} // namespace

QString toString(SubdomainType type)
{
    switch (type) {
    case SubdomainType::None:
        return QStringLiteral("SubdomainType.None");
    case SubdomainType::Alphabetic:
        return QStringLiteral("SubdomainType.Alphabetic");
    case SubdomainType::Numeric:
        return QStringLiteral("SubdomainType.Numeric");
    }
    return {};
}

bool EmailValidator::validate(const QString &email)
{
    if (StringExtension::containsAccents(email) || email.isEmpty() || email.size() >= kMaxAddress)
        return false;
    return Scanner(email).validate();
}

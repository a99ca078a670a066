/*
 * Parses an HTTP answer piece by piece, however the connection splits it. feed() adds bytes to
 * _pending, and step() consumes what it can according to _part, leaving an unfinished piece for
 * the next call. The head decides how the body is delimited: by length, by chunks or by the close.
 * Once _state leaves `reading` it stays as it is, and feed() and end() just return it. The owner
 * must call end() when the connection closes, since a body without other framing is complete only
 * then.
 */
#include "app/data/api/HttpResponseReader.h"

#include <algorithm>

namespace {

const QByteArray lineEnd = "\r\n";
const QByteArray headEnd = "\r\n\r\n";
// A chunk-size line or a trailer longer than this is not one.
constexpr qsizetype maxLineBytes = 1024;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Exactly three ASCII digits, so the later toInt() cannot fail: "200" passes, "20" and "+20" do
// not.
bool isStatus(QByteArrayView text)
{
    return text.size() == 3 && std::all_of(text.begin(), text.end(), isDigit);
}

} // namespace

HttpResponseReader::HttpResponseReader(qint64 maxBodyBytes)
    : _maxBodyBytes(maxBodyBytes)
{
}

QByteArray HttpResponseReader::header(QByteArrayView name) const
{
    for (const auto &[key, value] : _headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpResponseReader::State HttpResponseReader::feed(QByteArrayView bytes)
{
    if (_state != State::reading)
        return _state;
    _started = _started || !bytes.isEmpty();
    _pending.append(bytes);
    step();
    return _state;
}

HttpResponseReader::State HttpResponseReader::end()
{
    if (_state != State::reading)
        return _state;
    // Only a body delimited by the close may end here; in any other part something announced is
    // still missing.
    if (_part == Part::untilEnd)
        finish();
    else
        fail(State::truncated, QStringLiteral("the connection ended before the whole answer"));
    return _state;
}

void HttpResponseReader::fail(State state, QString error)
{
    _state = state;
    _error = std::move(error);
    // Unread bytes are dropped, but the status and headers already parsed stay readable.
    _pending.clear();
}

// Checks the limit before appending, so the body never exceeds it: with a limit of 10 and 8 bytes
// held, 3 more fail and the body stays at 8. Callers must look at _state afterwards.
void HttpResponseReader::takeBody(qint64 count)
{
    if (_body.size() + count > _maxBodyBytes)
        return fail(State::tooLarge,
                    QStringLiteral("answer larger than %1 bytes").arg(_maxBodyBytes));
    _body.append(_pending.left(count));
    _pending.remove(0, count);
}

// Each pass moves to another part, parses a further piece, or returns to wait for bytes. A chunked
// "hello" goes through chunkSize (5), chunkData, chunkEnd, chunkSize (0), trailers, then done.
void HttpResponseReader::step()
{
    while (_state == State::reading) {
        switch (_part) {
        case Part::head:
            // After an interim answer readHead() returns true with _part still at head, so the
            // next pass reads the following head.
            if (!readHead())
                return;
            break;
        case Part::sizedBody:
        case Part::chunkData: {
            // Takes no more than the body or chunk still lacks; bytes beyond it stay in _pending
            // for the next part.
            const qint64 count = std::min<qint64>(_remaining, _pending.size());
            takeBody(count);
            _remaining -= count;
            if (_state != State::reading || _remaining > 0)
                return;
            if (_part == Part::sizedBody)
                finish();
            else
                _part = Part::chunkEnd;
            break;
        }
        case Part::chunkEnd:
            // The two bytes of the line end may arrive in separate feeds.
            if (_pending.size() < lineEnd.size())
                return;
            if (!_pending.startsWith(lineEnd))
                return fail(State::malformed, QStringLiteral("a chunk does not end its line"));
            _pending.remove(0, lineEnd.size());
            _part = Part::chunkSize;
            break;
        case Part::chunkSize:
            if (!readChunkSize())
                return;
            break;
        case Part::trailers:
            if (!readTrailers())
                return;
            break;
        case Part::untilEnd:
            // Without framing every byte is body, and the state stays `reading` until end().
            takeBody(_pending.size());
            return;
        case Part::done:
            return;
        }
    }
}

// Returns true when a head was consumed, and false when more bytes are needed or the answer
// failed; _state tells which.
bool HttpResponseReader::readHead()
{
    const qsizetype end = _pending.indexOf(headEnd);
    if (end < 0) {
        // Bounds what is buffered while the blank line has not come. The check on `end` below
        // covers a head whose end arrives in the same feed that passes the limit.
        if (_pending.size() > maxHeadBytes)
            fail(State::tooLarge,
                 QStringLiteral("answer head larger than %1 bytes").arg(maxHeadBytes));
        return false;
    }
    if (end > maxHeadBytes) {
        fail(State::tooLarge, QStringLiteral("answer head larger than %1 bytes").arg(maxHeadBytes));
        return false;
    }
    // Lines cut at the line feed keep their carriage return, except the last, whose line end
    // belongs to headEnd and was cut off.
    const QList<QByteArray> lines = _pending.left(end).split('\n');
    _pending.remove(0, end + headEnd.size());

    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    if (statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/1.") || !isStatus(statusLine[1])) {
        fail(State::malformed, QStringLiteral("not an HTTP/1.x answer"));
        return false;
    }
    _status = statusLine[1].toInt();
    // Headers of an earlier interim answer must not mix with those of the real one.
    _headers.clear();
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QByteArray line =
            lines[index].endsWith('\r') ? lines[index].chopped(1) : lines[index];
        const qsizetype colon = line.indexOf(':');
        // Refuses a line without a colon, an empty name, and a folded continuation line, which
        // starts with a space or tab.
        if (colon <= 0 || line.startsWith(' ') || line.startsWith('\t')) {
            fail(State::malformed, QStringLiteral("a header line cannot be read"));
            return false;
        }
        _headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    if (_status >= 100 && _status < 200) {
        if (_status == 101) {
            fail(State::malformed, QStringLiteral("the server switched protocols"));
            return false;
        }
        return true; // an interim answer: the real one follows
    }
    // HTTP gives these two statuses no body, whatever their headers announce.
    if (_status == 204 || _status == 304) {
        finish();
        return true;
    }
    const QByteArray coding = header("Transfer-Encoding").trimmed().toLower();
    if (!coding.isEmpty()) {
        // Transfer-Encoding takes precedence over Content-Length. "gzip, chunked" is read as
        // chunks; a coding not ending in chunked runs until the close.
        _part = coding.endsWith("chunked") ? Part::chunkSize : Part::untilEnd;
        return true;
    }
    QByteArray length;
    for (const auto &[key, value] : std::as_const(_headers)) {
        if (key.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        // Repeated equal lengths are accepted; different ones would leave the end of the body
        // ambiguous.
        if (!length.isNull() && value != length) {
            fail(State::malformed, QStringLiteral("two different Content-Length headers"));
            return false;
        }
        length = value;
    }
    if (length.isNull()) {
        _part = Part::untilEnd;
        return true;
    }
    bool number = false;
    const qint64 size = length.toLongLong(&number);
    // toLongLong() accepts a sign, as in "+5", so the digits are checked as well; a number too
    // large for it clears `number`.
    if (!number || length.isEmpty() || !std::all_of(length.begin(), length.end(), isDigit)) {
        fail(State::malformed, QStringLiteral("the Content-Length cannot be read"));
        return false;
    }
    // Refused on the announced size, before any of the body is stored.
    if (size > _maxBodyBytes) {
        fail(State::tooLarge, QStringLiteral("answer larger than %1 bytes").arg(_maxBodyBytes));
        return false;
    }
    _remaining = size;
    if (size == 0)
        finish();
    else
        _part = Part::sizedBody;
    return true;
}

// Reads the hexadecimal size line: "1A;x=y" loses its extension at the semicolon and gives 26.
bool HttpResponseReader::readChunkSize()
{
    const qsizetype end = _pending.indexOf(lineEnd);
    if (end < 0) {
        if (_pending.size() > maxLineBytes)
            fail(State::malformed, QStringLiteral("a chunk size line cannot be read"));
        return false;
    }
    QByteArray line = _pending.left(end);
    _pending.remove(0, end + lineEnd.size());
    const qsizetype extension = line.indexOf(';');
    if (extension >= 0)
        line.truncate(extension);
    line = line.trimmed();
    bool number = false;
    const qint64 size = line.toLongLong(&number, 16);
    // Fifteen hexadecimal digits stay below 2^60, so adding the size to the body already held
    // cannot overflow.
    if (!number || size < 0 || line.size() > 15 || line.startsWith('-') || line.startsWith('+')) {
        fail(State::malformed, QStringLiteral("a chunk size cannot be read"));
        return false;
    }
    if (_body.size() + size > _maxBodyBytes) {
        fail(State::tooLarge, QStringLiteral("answer larger than %1 bytes").arg(_maxBodyBytes));
        return false;
    }
    _remaining = size;
    _part = size == 0 ? Part::trailers : Part::chunkData;
    return true;
}

// Trailer lines are discarded, not added to the headers. An empty line ends the answer, so right
// after a zero chunk a bare line end is enough.
bool HttpResponseReader::readTrailers()
{
    for (;;) {
        const qsizetype end = _pending.indexOf(lineEnd);
        if (end < 0) {
            if (_pending.size() > maxLineBytes)
                fail(State::malformed, QStringLiteral("a trailer line cannot be read"));
            return false;
        }
        const bool last = end == 0;
        _pending.remove(0, end + lineEnd.size());
        if (last) {
            finish();
            return true;
        }
    }
}

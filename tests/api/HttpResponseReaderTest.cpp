// Reading one HTTP/1.1 answer from the bytes of its connection, whole and as they trickle in.

#include "app/data/api/HttpResponseReader.h"

#include <gtest/gtest.h>

namespace {

using State = HttpResponseReader::State;

// One connection to read and what the reader must report once its bytes, and its end if there is
// one, have been given.
struct Case
{
    const char *what;
    QByteArray bytes;
    // Whether the connection ends after the bytes.
    bool ends;
    State state;
    // Stays 0 when no valid status line was read, but is kept when the failure comes later: a bad
    // length after "200 OK" still reports 200.
    int status;
    // Compared for complete answers only; the other rows leave it empty.
    QByteArray body;
};

// Chunk sizes are hexadecimal, so "3" and "A" give 3 + 10 = 13 bytes, under the limit of 16. The
// rows beyond the limit reach 17: declared at once, as 8 + 9 in chunks, or as 17 plain bytes. The
// chunked row ends at the size line of its second chunk, so the refusal must come before that
// chunk's data.
const Case cases[] = {
    {"a body of declared length", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nabcd", false,
     State::complete, 200, "abcd"},
    {"bytes after the declared length are ignored",
     "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nabcd", false, State::complete, 200, "ab"},
    {"chunks with an extension and a trailer",
     "HTTP/1.1 400 Bad Request\r\nTransfer-Encoding: chunked\r\n\r\n"
     "3;x=y\r\nabc\r\nA\r\n0123456789\r\n0\r\nX-Trailer: 1\r\n\r\n",
     false, State::complete, 400, "abc0123456789"},
    {"a body ended by the connection", "HTTP/1.0 500 Oops\r\n\r\nplain text", true, State::complete,
     500, "plain text"},
    {"an interim answer before the answer",
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nx", false,
     State::complete, 201, "x"},
    {"no body for 204", "HTTP/1.1 204 No Content\r\n\r\n", false, State::complete, 204, ""},
    {"an empty declared body", "HTTP/1.1 200 OK\r\ncontent-length: 0\r\n\r\n", false,
     State::complete, 200, ""},
    {"a connection that ends in the head", "HTTP/1.1 200 OK\r\nContent-Le", true, State::truncated,
     0, ""},
    {"a connection that ends in the declared body",
     "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true, State::truncated, 200, ""},
    {"a connection that ends between chunks",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", true, State::truncated,
     200, ""},
    {"nothing at all", "", true, State::truncated, 0, ""},
    {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, State::malformed, 0, ""},
    {"a status that is not three digits", "HTTP/1.1 20 OK\r\n\r\n", false, State::malformed, 0, ""},
    {"a protocol switch", "HTTP/1.1 101 Switching Protocols\r\n\r\n", false, State::malformed, 101,
     ""},
    {"two different lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
     false, State::malformed, 200, ""},
    {"a length that is not a number", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false,
     State::malformed, 200, ""},
    {"a chunk size that is not hexadecimal",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, State::malformed, 200,
     ""},
    {"a chunk longer than its size",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n", false, State::malformed,
     200, ""},
    {"a declared length beyond the limit", "HTTP/1.1 200 OK\r\nContent-Length: 17\r\n\r\n", false,
     State::tooLarge, 200, ""},
    {"chunks beyond the limit",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\n01234567\r\n9\r\n", false,
     State::tooLarge, 200, ""},
    {"a body ended by the connection beyond the limit", "HTTP/1.1 200 OK\r\n\r\n0123456789abcdefg",
     true, State::tooLarge, 200, ""},
};

constexpr qint64 limit = 16;

} // namespace

// Reads each row twice with a fresh reader, because the result must not depend on how the network
// cuts the bytes.
TEST(HttpResponseReader, readsEachFramingWholeAndByteByByte)
{
    for (const Case &c : cases) {
        for (const bool trickle : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (trickle ? ", byte by byte" : ", whole"));
            HttpResponseReader reader(limit);
            if (trickle) {
                // Every boundary falls between two calls here, even the one between CR and LF.
                // Feeding also goes on after the answer is complete: with a length of 2 and
                // "abcd", the last two bytes must leave the body at "ab".
                for (qsizetype index = 0; index < c.bytes.size(); ++index)
                    reader.feed(QByteArrayView(c.bytes).sliced(index, 1));
            } else {
                reader.feed(c.bytes);
            }
            // A body without a declared length is complete only at this point, while one cut short
            // of its length becomes truncated.
            if (c.ends)
                reader.end();
            EXPECT_EQ(reader.state(), c.state);
            EXPECT_EQ(reader.status(), c.status);
            if (c.state == State::complete) {
                EXPECT_EQ(reader.body(), c.body);
            }
            if (c.state == State::malformed || c.state == State::tooLarge) {
                EXPECT_FALSE(reader.error().isEmpty());
            }
        }
    }
}

// The header line never ends, so the reader must give up by itself instead of storing bytes
// without bound. The body limit of 16 plays no part, as the first 25 bytes of the head already
// exceed it.
TEST(HttpResponseReader, aHeadWithoutEndIsRefusedPastItsLimit)
{
    HttpResponseReader reader(limit);
    reader.feed("HTTP/1.1 200 OK\r\nX-Long: ");
    EXPECT_EQ(reader.feed(QByteArray(HttpResponseReader::maxHeadBytes, 'a')), State::tooLarge);
}

TEST(HttpResponseReader, headersAreFoundWithoutRegardToCase)
{
    HttpResponseReader reader(limit);
    reader.feed("HTTP/1.1 200 OK\r\ncontent-type: application/json; charset=utf-8\r\n"
                "Content-Length: 2\r\n\r\n{}");
    ASSERT_EQ(reader.state(), State::complete);
    // The name was sent in lower case, and the value comes back without the blank after the colon.
    EXPECT_EQ(reader.header("Content-Type"), "application/json; charset=utf-8");
    // QByteArray compares null and empty as equal, so this does not tell a missing header from an
    // empty one.
    EXPECT_EQ(reader.header("X-Missing"), QByteArray());
}

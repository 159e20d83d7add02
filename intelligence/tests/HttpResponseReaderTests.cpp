#include "HttpResponseReader.h"

#include <gtest/gtest.h>

using namespace qv;
using State = HttpResponseReader::State;

namespace {

// Reads the answer in pieces of the given size, then the end of the connection when asked.
HttpResponseReader readInPieces(const QByteArray& answer, qsizetype piece, bool thenClosed, qint64 limit = 64)
{
    HttpResponseReader reader(limit);
    for (qsizetype at = 0; at < answer.size() && reader.state() == State::reading; at += piece)
        reader.read(QByteArrayView(answer).sliced(at, std::min(piece, answer.size() - at)));
    if (thenClosed)
        reader.closed();
    return reader;
}

} // namespace

TEST(HttpResponseReader, ReadsEachWayABodyEndsWhateverPiecesItArrivesIn)
{
    const struct {
        const char* what;
        QByteArray answer;
        bool closed;
        State state;
        std::optional<int> status;
        QByteArray body;
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more", false, State::complete, 200, "hello"},
        {"chunks", "HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n3;x=1\r\nhel\r\n2\r\nlo\r\n0\r\nT: 1\r\n\r\n",
         false, State::complete, 201, "hello"},
        {"chunks over a length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         false, State::complete, 200, "hello"},
        {"to the end", "HTTP/1.0 200 OK\r\n\r\nhello", true, State::complete, 200, "hello"},
        {"interim first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", false,
         State::complete, 200, "ok"},
        {"no body", "HTTP/1.1 204 No Content\r\n\r\n", false, State::complete, 204, ""},
        {"bare line feeds, no reason", "HTTP/1.1 299\nContent-Length: 2\n\nok", false, State::complete, 299, "ok"},
        {"cut off", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello", true, State::malformed, 200, ""},
        {"declared too large", "HTTP/1.1 200 OK\r\nContent-Length: 65\r\n\r\n", false, State::tooLarge, 200, ""},
        {"grown too large", "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(65, 'x'), false, State::tooLarge, 200, ""},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, State::malformed, std::nullopt, ""},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok", false, State::malformed,
         200, ""},
        {"bad chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, State::malformed, 200, ""},
    };
    for (const auto& test : cases) {
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), test.answer.size()}) {
            const HttpResponseReader reader = readInPieces(test.answer, piece, test.closed);
            EXPECT_EQ(reader.state(), test.state) << test.what << " in pieces of " << piece;
            EXPECT_EQ(reader.status(), test.status) << test.what;
            EXPECT_EQ(reader.body(), test.body) << test.what;
        }
    }
}

TEST(HttpResponseReader, KnowsTheStatusBeforeTheHeadEndsAndRefusesAnEndlessHead)
{
    HttpResponseReader reader(64);
    // An interim answer, its head still arriving, tells no status: the final answer's follows.
    EXPECT_EQ(reader.read("HTTP/1.1 100 Continue\r\n"), State::reading);
    EXPECT_EQ(reader.status(), std::nullopt);
    EXPECT_EQ(reader.read("\r\nHTTP/1.1 500 Internal Server Error\r\nX-A: "), State::reading);
    EXPECT_EQ(reader.status(), 500);
    EXPECT_EQ(reader.read(QByteArray(HttpResponseReader::maximumHeadBytes, 'a')), State::malformed);
}

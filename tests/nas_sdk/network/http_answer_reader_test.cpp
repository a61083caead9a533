// Reading an answer from a connection as its bytes arrive, byte by byte or all at once.
#include "nas_sdk/network/http_answer_reader.h"

#include <QIODevice>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using Phase = HttpAnswerReader::Phase;

// A connection whose bytes arrive when the test gives them.
class ArrivingBytes : public QIODevice {
public:
    // Unbuffered, so that QIODevice does not read ahead and bytes the reader has not asked for
    // stay in `pending_`.
    ArrivingBytes() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    void arrive(const QByteArray& bytes) { pending_ += bytes; }
    // Sequential like a socket: there is no position to go back to, and a byte that was read is
    // gone.
    bool isSequential() const override { return true; }
    // The base class counts bytes it holds itself, such as peeked ones, so both parts are needed
    // for the true total. canReadLine() joins the two in the same way.
    qint64 bytesAvailable() const override { return pending_.size() + QIODevice::bytesAvailable(); }
    bool canReadLine() const override { return pending_.contains('\n') || QIODevice::canReadLine(); }

protected:
    // Hands over what is there, up to `size`. With nothing pending it returns 0, which for a
    // sequential device means no data yet; -1 would report an error or the end.
    qint64 readData(char* data, qint64 size) override
    {
        const qint64 taken = std::min<qint64>(size, pending_.size());
        std::copy_n(pending_.constData(), taken, data);
        pending_.remove(0, static_cast<qsizetype>(taken));
        return taken;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray pending_;
};

// One row: the bytes that arrive, whether the peer closes after them, and what the reader must
// then report.
struct ReaderCase {
    const char* name;
    std::string bytes;
    bool closed;
    Phase phase;
    int status;       // once the head is whole
    std::string body; // the body bytes read
    // Whether the connection may carry another request after this answer.
    bool reusable;
};

// Ends without the blank line, so that each row can add its own framing headers. It must stand
// above the table: globals in one file are initialised in order, and the rows copy it.
const std::string okHead = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";

// The rows differ mainly in how the body's end is known. With a length of 9 and five bytes
// arrived, the phase stays at body even after a close, while a body with no length or chunks is
// done at the close but leaves nothing to reuse. The second chunk in the Chunks row has an
// extension after its size, which must be skipped: "hel" and "lo" give "hello". EndlessHead sends
// 71680 header characters with no line end and must be refused, not waited for.
const ReaderCase readerCases[] = {
    {"LengthWhole", okHead + "Content-Length: 5\r\n\r\nhello", false, Phase::done, 200, "hello", true},
    {"LengthStillArriving", okHead + "Content-Length: 9\r\n\r\nhello", false, Phase::body, 200, "hello", false},
    {"LengthCutByTheClose", okHead + "Content-Length: 9\r\n\r\nhello", true, Phase::body, 200, "hello", false},
    {"BytesBeyondTheLengthStayUnread", okHead + "Content-Length: 2\r\n\r\nhiXX", false, Phase::done, 200, "hi", true},
    {"ZeroLength", okHead + "Content-Length: 0\r\n\r\n", false, Phase::done, 200, "", true},
    {"Chunks", okHead + "Transfer-Encoding: chunked\r\n\r\n3\r\nhel\r\n2;x=y\r\nlo\r\n0\r\n\r\n", false, Phase::done, 200,
        "hello", true},
    {"ChunksWithTrailer", okHead + "Transfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\nX-T: 1\r\n\r\n", false, Phase::done,
        200, "hi", true},
    {"ChunksCutByTheClose", okHead + "Transfer-Encoding: chunked\r\n\r\n5\r\nhe", true, Phase::body, 200, "he", false},
    {"ChunkSizeNotHex", okHead + "Transfer-Encoding: chunked\r\n\r\nzz\r\nhi\r\n", false, Phase::malformed, 200, "", false},
    {"ChunkWithoutItsLineEnd", okHead + "Transfer-Encoding: chunked\r\n\r\n2\r\nhiXX\r\n", false, Phase::malformed, 200,
        "hi", false},
    {"CloseEndsAnUnframedBody", okHead + "\r\nhello", true, Phase::done, 200, "hello", false},
    {"UnframedBodyWaitsForTheClose", okHead + "\r\nhello", false, Phase::body, 200, "hello", false},
    {"ConnectionCloseIsNotReused", okHead + "Connection: close\r\nContent-Length: 2\r\n\r\nhi", false, Phase::done, 200,
        "hi", false},
    {"OldHttpIsNotReused", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nhi", false, Phase::done, 200, "hi", false},
    {"OldHttpKeptAliveIsReused", "HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\nContent-Length: 2\r\n\r\nhi", false,
        Phase::done, 200, "hi", true},
    {"InterimAnswerIsSkipped", "HTTP/1.1 100 Continue\r\n\r\n" + okHead + "Content-Length: 2\r\n\r\nhi", false,
        Phase::done, 200, "hi", true},
    {"NoContentHasNoBody", "HTTP/1.1 204 No Content\r\n\r\n", false, Phase::done, 204, "", true},
    {"ErrorStatusHasItsBody", "HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\n{}", false, Phase::done, 404, "{}", true},
    {"HeadStillArriving", "HTTP/1.1 200 OK\r\nContent-", false, Phase::head, 0, "", false},
    {"NotHttp", "SSH-2.0-OpenSSH\r\n\r\n", false, Phase::malformed, 0, "", false},
    {"HeaderWithoutColon", "HTTP/1.1 200 OK\r\nbroken\r\n\r\n", false, Phase::malformed, 0, "", false},
    {"NegativeLength", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, Phase::malformed, 0, "", false},
    {"TwoDifferentLengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nhi", false,
        Phase::malformed, 0, "", false},
    {"EndlessHead", "HTTP/1.1 200 OK\r\nX: " + std::string(70 * 1024, 'a'), false, Phase::malformed, 0, "", false},
};

// Failure messages name the case.
void PrintTo(const ReaderCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

struct Read {
    Phase phase;
    int status;
    std::string body;
    bool reusable;
};

// Gives the bytes in pieces of `pieceSize`, reading after each with a body limit of 3 bytes a
// read, as a caller that hands pieces over does.
Read readInPieces(const ReaderCase& testCase, qsizetype pieceSize)
{
    ArrivingBytes connection;
    HttpAnswerReader reader;
    std::string body;
    // Reads until the reader returns false. That last call may still have filled `piece`, so it is
    // added once more after the loop; clearing it between rounds keeps bytes from being added
    // twice. "hello" thus needs at least two reads, "hel" and "lo".
    const auto drain = [&] {
        QByteArray piece;
        while (reader.read(connection, piece, 3)) {
            body += piece.toStdString();
            piece.clear();
        }
        body += piece.toStdString();
    };
    const QByteArray bytes = QByteArray::fromStdString(testCase.bytes);
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
        // mid() stops at the end of the bytes, so the last piece may be shorter than the others.
        connection.arrive(bytes.mid(at, pieceSize));
        drain();
    }
    if (testCase.closed) {
        // Told only after everything that arrived was drained. The second drain lets the reader
        // act on the close, which is what takes an unframed body from body to done.
        reader.peerClosed();
        drain();
    }
    // The status is asked for only once the head is whole; 0 stands for no status yet, as in the
    // rows.
    return Read {reader.phase(), reader.headDone() ? reader.status() : 0, body, reader.reusable()};
}

class HttpAnswerReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(HttpAnswerReaderTest, ReadsTheSameByteByByteAndAllAtOnce)
{
    const ReaderCase& testCase = GetParam();
    // The second size, 1048576, is larger than any row, so everything arrives in one piece. With
    // size 1 each line end and chunk size is split across arrivals.
    for (const qsizetype pieceSize : {qsizetype {1}, qsizetype {1} << 20}) {
        SCOPED_TRACE(pieceSize);
        const Read read = readInPieces(testCase, pieceSize);
        EXPECT_EQ(read.phase, testCase.phase);
        // For a malformed answer only the phase and the reuse are compared; the status and body in
        // such a row are not checked.
        if (testCase.phase != Phase::malformed) {
            EXPECT_EQ(read.status, testCase.status);
            EXPECT_EQ(read.body, testCase.body);
        }
        EXPECT_EQ(read.reusable, testCase.reusable);
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, HttpAnswerReaderTest, ::testing::ValuesIn(readerCases),
    [](const ::testing::TestParamInfo<ReaderCase>& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace

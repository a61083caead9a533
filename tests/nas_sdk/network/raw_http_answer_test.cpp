// Reading an answer from the bytes of a connection that carries only that answer.
#include "nas_sdk/network/raw_http_answer.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>

namespace {

using RawHttpAnswer::State;

// One row: what the connection delivered and what must be read from it. Where the state is not
// complete, the last three fields are fillers and are not compared.
struct AnswerCase {
    const char* name;
    std::string bytes;
    // Whether the peer has closed, so that no more bytes can come.
    bool closed;
    // Whether the request was a HEAD, whose answer has no body whatever its length header says.
    bool headRequest;
    State state;
    int status;        // when complete
    std::string body;  // when complete
    // False when the close came before the announced end of the body.
    bool whole;        // when complete
};

// Left without its blank line, so that the rows can add framing headers; defined ahead of the
// table, whose rows copy it while they are initialised.
const std::string jsonHead = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";

// The same bytes can mean different things with and without a close. Two bytes of an announced
// four are incomplete while the connection is open, but complete and not whole after the close; a
// head cut off by the close is malformed. Chunks cut by the close give an empty body, even though
// the chunk "{}" had arrived. In ChunkOfABlankLineIsNotTheEnd the chunk's two bytes are themselves
// a line end, so looking for a blank line would find the end too early.
const AnswerCase answerCases[] = {
    {"LengthComplete", jsonHead + "Content-Length: 2\r\n\r\n{}", false, false, State::complete, 200, "{}", true},
    {"LengthStillArriving", jsonHead + "Content-Length: 4\r\n\r\n{}", false, false, State::incomplete, 0, "", true},
    {"LengthCutByTheClose", jsonHead + "Content-Length: 4\r\n\r\n{}", true, false, State::complete, 200, "{}", false},
    {"LengthIgnoresBytesBeyond", jsonHead + "Content-Length: 2\r\n\r\n{}xx", false, false, State::complete, 200, "{}", true},
    {"ChunksComplete", jsonHead + "Transfer-Encoding: chunked\r\n\r\n1\r\n{\r\n1;x=y\r\n}\r\n0\r\n\r\n", false, false,
        State::complete, 200, "{}", true},
    {"ChunksWithTrailer", jsonHead + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\nX-T: 1\r\n\r\n", false, false,
        State::complete, 200, "{}", true},
    {"ChunksStillArriving", jsonHead + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n", false, false,
        State::incomplete, 0, "", true},
    {"ChunkOfABlankLineIsNotTheEnd", jsonHead + "Transfer-Encoding: chunked\r\n\r\n2\r\n\r\n\r\n", false, false,
        State::incomplete, 0, "", true},
    {"ChunksCutByTheClose", jsonHead + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n", true, false, State::complete,
        200, "", false},
    {"ChunkSizeNotHex", jsonHead + "Transfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n", true, false, State::malformed, 0,
        "", true},
    {"CloseEndsAnUnframedBody", jsonHead + "\r\n[1,2]", true, false, State::complete, 200, "[1,2]", true},
    {"UnframedBodyWaitsForTheClose", jsonHead + "\r\n[1,2]", false, false, State::incomplete, 0, "", true},
    {"HeadHasNoBody", "HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n", false, true, State::complete, 200, "", true},
    {"NoContentHasNoBody", "HTTP/1.1 204 No Content\r\n\r\n", false, false, State::complete, 204, "", true},
    {"ErrorStatusIsAnAnswer", "HTTP/1.1 404 Not Found\r\nContent-Length: 1\r\n\r\nx", false, false, State::complete, 404,
        "x", true},
    {"HeadersStillArriving", "HTTP/1.1 200 OK\r\nContent-", false, false, State::incomplete, 0, "", true},
    {"HeadersCutByTheClose", "HTTP/1.1 200 OK\r\nContent-", true, false, State::malformed, 0, "", true},
    {"NotHttp", "SSH-2.0-OpenSSH\r\n\r\n", false, false, State::malformed, 0, "", true},
    {"HeaderWithoutColon", "HTTP/1.1 200 OK\r\nbroken\r\n\r\n", false, false, State::malformed, 0, "", true},
    {"NegativeLength", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, false, State::malformed, 0, "", true},
};

// Failure messages name the case.
void PrintTo(const AnswerCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class RawHttpAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(RawHttpAnswerTest, ReadsStatusBodyAndFraming)
{
    const AnswerCase& c = GetParam();

    // All the bytes go in at once with the close as a flag, so no device or event loop is needed.
    const RawHttpAnswer::Reading reading = RawHttpAnswer::read(QByteArray::fromStdString(c.bytes), c.closed, c.headRequest);

    ASSERT_EQ(reading.state, c.state);
    // An answer is present exactly when the state is complete, so callers may test either one.
    ASSERT_EQ(reading.answer.has_value(), c.state == State::complete);
    if (reading.answer) {
        EXPECT_EQ(reading.answer->status, c.status);
        EXPECT_EQ(reading.answer->body.toStdString(), c.body);
        EXPECT_EQ(reading.answer->whole, c.whole);
    }
}

// GoogleTest adds these names to the test names, where they must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, RawHttpAnswerTest, ::testing::ValuesIn(answerCases),
    [](const ::testing::TestParamInfo<AnswerCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Repeated headers must stay separate entries: joining the two cookies into one would leave three
// headers, not four.
TEST(RawHttpAnswerHeaders, KeepsHeadersInOrderAndTheContentType)
{
    const QByteArray bytes("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nContent-Type: text/plain\r\nSet-Cookie: b=2\r\n"
                           "Content-Length: 0\r\n\r\n");

    const RawHttpAnswer::Reading reading = RawHttpAnswer::read(bytes, false, false);

    ASSERT_TRUE(reading.answer.has_value());
    EXPECT_EQ(reading.answer->contentType, QByteArray("text/plain"));
    // An assert, because the at() calls below need the entries to exist. The content type is index
    // 1 and the length index 3, which puts the second cookie at 2.
    ASSERT_EQ(reading.answer->headers.size(), 4);
    // The extra parentheses keep the macro from taking the comma inside the braces as the start of
    // another argument.
    EXPECT_EQ(reading.answer->headers.at(0), (QNetworkReply::RawHeaderPair {"Set-Cookie", "a=1"}));
    EXPECT_EQ(reading.answer->headers.at(2), (QNetworkReply::RawHeaderPair {"Set-Cookie", "b=2"}));
}

} // namespace

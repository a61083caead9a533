/*
 * Feeds a server's reply to UploadLineParser in chunks and checks which uploads it reports as
 * confirmed or failed and whether it saw the end. The parser keeps an unfinished line from one
 * feed to the next, so chunks must go to the same parser in the order they arrive. Each feed
 * returns only what that chunk brought to light, which is why the test joins the outcomes before
 * comparing.
 */
#include "nas_sdk/download/service/upload_line_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ParserCase {
    std::string name;
    std::vector<QByteArray> chunks;
    // What the chunks gave, joined in order.
    std::vector<qint64> confirmed;
    // Each holds the uniq of the refused upload and the server's msg, which is empty when the line
    // has none.
    std::vector<UploadLineFailure> failures;
    bool end = false;
    // The chunk index at which "end" is first seen, when it is.
    int endAt = -1;
};

void PrintTo(const ParserCase& c, std::ostream* out)
{
    *out << c.name;
}

class UploadLineParserTest : public ::testing::TestWithParam<ParserCase> { };

TEST_P(UploadLineParserTest, ReadsTheChunks)
{
    const ParserCase& c = GetParam();
    UploadLineParser parser;
    UploadChunkOutcome joined;
    int endAt = -1;
    for (std::size_t i = 0; i < c.chunks.size(); ++i) {
        const UploadChunkOutcome outcome = parser.feed(c.chunks[i]);
        joined.confirmed.insert(joined.confirmed.end(), outcome.confirmed.begin(), outcome.confirmed.end());
        joined.failures.insert(joined.failures.end(), outcome.failures.begin(), outcome.failures.end());
        // Keeps the first chunk that reported the end; later ones must not move it.
        if (outcome.end && endAt < 0) {
            endAt = static_cast<int>(i);
        }
        joined.end = joined.end || outcome.end;
    }
    EXPECT_EQ(joined.confirmed, c.confirmed);
    EXPECT_EQ(joined.failures, c.failures);
    EXPECT_EQ(joined.end, c.end);
    // A case that leaves endAt at -1 does not check the position.
    if (c.endAt >= 0) {
        EXPECT_EQ(endAt, c.endAt);
    }
}

// These carry no line end, so that a case can add one or split it between chunks.
const QByteArray ok12 = R"({"uniq": 12, "status": true, "msg": ""})";
const QByteArray ok13 = R"({"uniq": 13, "status": true, "msg": ""})";

// A confirmation needs a positive uniq and a true status, each as a JSON value or as text. A uniq
// that is zero, negative, missing or unreadable gives no result, while a valid one without a
// status counts as a refusal. Blank lines between two halves do not discard the first half, but a
// complete text line does not hold back the line after it. "Utf8CutAcrossChunks" splits a
// three-byte character after its first byte, which decoding each chunk alone would damage.
INSTANTIATE_TEST_SUITE_P(Chunks, UploadLineParserTest,
    ::testing::Values(
        ParserCase {"TwoConfirmationsAndEndInOneChunk", {ok12 + "\r\n" + ok13 + "\r\nend\r\n"}, {12, 13}, {}, true, 0},
        ParserCase {"EndInAnyCaseWithoutLineEnd", {"END"}, {}, {}, true, 0},
        ParserCase {"JsonSplitAcrossChunks", {R"({"uniq": 7, "sta)", R"(tus": true, "msg": ""})" "\r\n"}, {7}, {}, false},
        ParserCase {"JsonSplitInThreePieces", {R"({"un)", R"(iq": 8, "status")", R"(: true})" "\r\n"}, {8}, {}, false},
        ParserCase {"LineEndSplitAcrossChunks", {ok12 + "\r", "\n" + ok13 + "\r\n"}, {12, 13}, {}, false},
        ParserCase {"UniqAsText", {R"({"uniq": "7", "status": true, "msg": ""})" "\r\n"}, {7}, {}, false},
        ParserCase {"StatusAsText", {R"({"uniq": 4, "status": "true"})" "\r\n"}, {4}, {}, false},
        ParserCase {"NoUniqIsNotAConfirmation", {R"({"status": true, "msg": ""})" "\r\n"}, {}, {}, false},
        ParserCase {"UniqZeroIsInformational", {R"({"uniq": 0, "status": true, "msg": "alive"})" "\r\n"}, {}, {}, false},
        ParserCase {"UnparsableUniqIsNotAConfirmation", {R"({"uniq": "x7", "status": true})" "\r\n"}, {}, {}, false},
        ParserCase {"DiskWriteDisable", {R"({"uniq": 5, "status": false, "msg": "MSG_DISK_WRITE_DISABLE"})" "\r\n"}, {},
            {{5, "MSG_DISK_WRITE_DISABLE"}}, false},
        ParserCase {"FileNameTooLong", {R"({"uniq": 9, "status": false, "msg": "MSG_FILENAME_TOO_LONG"})" "\r\n"}, {},
            {{9, "MSG_FILENAME_TOO_LONG"}}, false},
        ParserCase {"OtherRefusalAndLinesAfterIt", {R"({"uniq": 3, "status": false, "msg": "MSG_SID_NAS_INVALID"})" "\r\n" + ok12 + "\r\n"},
            {12}, {{3, "MSG_SID_NAS_INVALID"}}, false},
        ParserCase {"MissingStatusIsARefusal", {R"({"uniq": 3})" "\r\n"}, {}, {{3, ""}}, false},
        ParserCase {"HeaderLinesBeforeJson",
            {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n" + ok12 + "\r\n"}, {12}, {}, false},
        ParserCase {"BlankAndKeepAliveLinesKeepASplitLine",
            {R"({"uniq": 21,)", "\r\n\r\n", R"("status": true})" "\r\n"}, {21}, {}, false},
        ParserCase {"TextLineDoesNotSwallowTheNextConfirmation", {"keep-alive\r\n" + ok13 + "\r\n"}, {13}, {}, false},
        ParserCase {"MalformedUtf8IsReplaced", {QByteArray("\xff\xfe garbage\r\n") + ok12 + "\r\n"}, {12}, {}, false},
        ParserCase {"Utf8CutAcrossChunks",
            {QByteArray(R"({"uniq": 6, "status": true, "msg": ")") + QByteArray("\xe6"), QByteArray("\x96\x87\"}\r\n")}, {6}, {}, false},
        ParserCase {"NegativeUniqIsNotAConfirmation", {R"({"uniq": -4, "status": true})" "\r\n"}, {}, {}, false}),
    [](const ::testing::TestParamInfo<ParserCase>& param) { return param.param.name; });

TEST(UploadLineParserBoundsTest, AnEndlessLineIsDropped)
{
    UploadLineParser parser;
    // Ten bytes beyond what may be carried over, with no line end, so without a bound the kept
    // text would grow with each chunk.
    const QByteArray junk(UploadLineParser::maxCarry + 10, 'x');
    EXPECT_EQ(parser.feed(junk), UploadChunkOutcome {});
    // The whole overlong line is discarded, not shortened to the limit.
    EXPECT_TRUE(parser.pending().isEmpty());
    // The parser stays usable: the next complete line is read as if the junk had not come.
    EXPECT_EQ(parser.feed(ok12 + "\r\n").confirmed, std::vector<qint64> {12});
}

} // namespace

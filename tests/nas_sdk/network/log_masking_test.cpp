// What the shared client logs: whole blocks for requests, answers and failures, secrets
// masked, long bodies cut.
#include "tests/support/network_test_support.h"

#include "nas_sdk/network/log_form.h"

namespace {

using namespace network_test;

struct TruncationCase {
    const char* name;
    // Length of the input, in characters.
    qsizetype length;
    QString expectedTail; // what follows the kept characters
    // How many characters of the input must survive ahead of the tail.
    qsizetype kept;
};

// The case's name where a test prints its parameter.
void PrintTo(const TruncationCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class TruncationTest : public ::testing::TestWithParam<TruncationCase> {};

TEST_P(TruncationTest, LongTextsAreCutWithANote)
{
    const QString text(GetParam().length, QLatin1Char('a'));
    // The number in the note counts the characters dropped, not those kept: 5000 with 2000 kept
    // gives 3000.
    EXPECT_EQ(LogForm::truncated(text), QString(GetParam().kept, QLatin1Char('a')) + GetParam().expectedTail);
}

// 2000 is the last length left alone. At 2001 one character is dropped and a longer note added, so
// a cut text can be longer than its input.
INSTANTIATE_TEST_SUITE_P(Cases, TruncationTest,
    ::testing::Values(TruncationCase {"Empty", 0, QString(), 0},
        TruncationCase {"Exactly2000", 2000, QString(), 2000},
        TruncationCase {"2001", 2001, QStringLiteral("... [TRUNCATED 1 characters]"), 2000},
        TruncationCase {"5000", 5000, QStringLiteral("... [TRUNCATED 3000 characters]"), 2000}),
    [](const ::testing::TestParamInfo<TruncationCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(LogForm, BodiesAreMaskedAtAnyDepth)
{
    // One masked key sits in an object inside an object, the other in an object inside a list. The
    // expected text also keeps the keys in the order written, with "pwd_md5" ahead of "name".
    const Json body {{"user", {{"pwd_md5", "d41d8cd9"}, {"name", "tom"}}}, {"list", {{{"captcha", "1234"}}}}};
    EXPECT_EQ(LogForm::body(body), QStringLiteral(R"({"user":{"pwd_md5":"***","name":"tom"},"list":[{"captcha":"***"}]})"));
    EXPECT_EQ(LogForm::body(nullptr), QStringLiteral("null"));
    // A body that is only text is logged without JSON quotes.
    EXPECT_EQ(LogForm::body("plain text"), QStringLiteral("plain text"));
    // In an address only the value of "sid" is replaced; "nas" stays readable.
    EXPECT_EQ(LogForm::address(QUrl(QStringLiteral("http://h/orvanas/x?sid=abc&nas=SN1"))),
        QStringLiteral("http://h/orvanas/x?sid=***&nas=SN1"));
}

TEST_F(NetworkTest, LogsCarryNoSecretAndCutLongAnswers)
{
    login(userOf(QStringLiteral("secret-session-7f3a"), QStringLiteral("SN-LOG")));
    // An envelope whose compact text is 2001 characters long.
    const std::string frame = R"({"status":true,"msg":"","data":""})";
    // The frame has 34 characters, which leaves 1967 for the filler. One character over the limit
    // is the smallest cut there is.
    const std::string longAnswer = R"({"status":true,"msg":"","data":")" + std::string(2001 - frame.size(), 'z') + R"("})";
    ASSERT_EQ(longAnswer.size(), 2001U);
    device.misbehave(PathPattern::under("/orvanas/echo/long"), Misbehaviour::statusAnswer(200, longAnswer));
    device.misbehave(PathPattern::under("/orvanas/echo/secret"),
        Misbehaviour::statusAnswer(200, R"({"status":true,"msg":"","data":{"login_sid":"answer-secret-99"}})"));

    // The hidden values travel four ways: in the session, the query, the request body and the
    // answer. A fifth value, under "name", is not secret and must stay visible.
    NasRequest secret = requestFor(QStringLiteral("/echo/secret"), Json {{"pwd_md5", "query-digest-55"}, {"page", 1}});
    secret.method = "POST";
    secret.body = Json {{"captcha", "body-code-4321"}, {"name", "visible-name"}};
    fetch(secret);
    fetch(requestFor(QStringLiteral("/echo/long")));
    endWorker();

    const QString logged = loggedText();
    // Searches the whole log, so a value leaked in any block fails the test.
    for (const char* hidden : {"secret-session-7f3a", "query-digest-55", "body-code-4321", "answer-secret-99"}) {
        EXPECT_FALSE(logged.contains(QString::fromLatin1(hidden))) << hidden;
    }
    // Shows that the request body was logged at all; without this, an empty log would pass the
    // checks above.
    EXPECT_TRUE(logged.contains(QStringLiteral("visible-name")));
    EXPECT_TRUE(logged.contains(QStringLiteral("=== REQUEST [")));
    EXPECT_TRUE(logged.contains(QStringLiteral("Query Parameters: {\"pwd_md5\":\"***\",\"page\":1}")));
    EXPECT_TRUE(logged.contains(QStringLiteral("sid=***&nas=SN-LOG")));
    // The character cut off is the closing brace of the envelope.
    EXPECT_TRUE(logged.contains(QStringLiteral("Data: ") + QString::fromStdString(longAnswer.substr(0, 2000))
        + QStringLiteral("... [TRUNCATED 1 characters]")));
}

TEST_F(NetworkTest, FailuresAreLoggedAsErrorBlocks)
{
    // Set before the call, so that the answer breaks off and the failure path does the logging.
    device.misbehave(PathPattern::under("/orvanas/echo"), Misbehaviour::cutBodyAfter(3));
    login(userOf(QStringLiteral("secret-session-8b1c"), QStringLiteral("SN-LOG")));

    fetch(requestFor(QStringLiteral("/echo")));
    endWorker();

    const QString logged = loggedText();
    EXPECT_TRUE(logged.contains(QStringLiteral("=== ERROR [")));
    EXPECT_TRUE(logged.contains(QStringLiteral("Error Type: ")));
    // The session must stay hidden here too, as a failure is logged in a block of its own kind.
    EXPECT_FALSE(logged.contains(QStringLiteral("secret-session-8b1c")));
}

} // namespace

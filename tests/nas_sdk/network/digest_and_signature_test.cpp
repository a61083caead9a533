// Password digests, cloud call signatures and the terminal id.
#include "tests/support/network_test_support.h"

#include "nas_sdk/network/password_digest.h"
#include "nas_sdk/network/sign_value.h"
#include "nas_sdk/network/terminal_id.h"
#include "nas_sdk/storage/memory_secure_key_store.h"

#include <QUuid>

namespace {

using namespace network_test;

// One text with its single and its double MD5 digest, both as 32 lower-case hex digits.
struct DigestCase {
    const char* name;
    QString text;
    QString md5;
    QString md5sum;
};

// The case's name where a test prints its parameter.
void PrintTo(const DigestCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class PasswordDigestTest : public ::testing::TestWithParam<DigestCase> {};

// The second digest is taken over the hex text of the first, not over its 16 raw bytes, so the
// letter case of the first digest matters to the second.
TEST_P(PasswordDigestTest, SingleAndDoubleDigestsAreLowerCaseHex)
{
    EXPECT_EQ(PasswordDigest::md5(GetParam().text), GetParam().md5);
    EXPECT_EQ(PasswordDigest::md5sum(GetParam().text), GetParam().md5sum);
}

// The vectors pin the bytes that are hashed: an empty text still has a digest, a blank inside a
// password is kept, and Chinese characters go in as UTF-8.
INSTANTIATE_TEST_SUITE_P(Vectors, PasswordDigestTest,
    ::testing::Values(DigestCase {"Empty", QString(), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"),
                          QStringLiteral("74be16979710d4c4e7c6647856088456")},
        DigestCase {"Abc", QStringLiteral("abc"), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"),
            QStringLiteral("ec0405c5aef93e771cd80e0db180b88b")},
        DigestCase {"Blank", QStringLiteral("pass word"), QStringLiteral("4ac6430a17d0215b3052b15c879d48bc"),
            QStringLiteral("b249136d51fac45d6ff64cb7246bd707")},
        DigestCase {"Utf8", QStringLiteral("密码123"), QStringLiteral("d18902dd4cc8df459a9e769dc749888d"),
            QStringLiteral("8e4224a9a7960c3f7327395e942bd484")}),
    [](const ::testing::TestParamInfo<DigestCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The expected signatures below were made with this key, so changing it means replacing them all.
// The log test at the end searches for the same text.
const QString signingKey = QStringLiteral("TestKey012345678");

// Parameters of one call and the signature expected for them, written in upper-case hex, unlike
// the password digests above.
struct SignCase {
    const char* name;
    Json params;
    QString signature;
};

// The case's name where a test prints its parameter.
void PrintTo(const SignCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class SignValueTest : public ::testing::TestWithParam<SignCase> {};

// The signing key is put behind the parameters and takes no part in the sorting. The vector with
// only "name" shows it: "key" would sort before "name", yet it comes last in the signed text.
TEST_P(SignValueTest, SignsTheSortedKeptParameters)
{
    EXPECT_EQ(NasUtils::getSignValue(GetParam().params, signingKey), GetParam().signature);
}

// Signed texts: "phone_no=13800000000&timestamp=1700000000&key=..."; "email=a b+c@x.com&
// timestamp=1700000001&key=..." (email unencoded, the empty language left out);
// "company_name=kqz&phone_no=a%20b+c&timestamp=1700000002&key=..." (nulls left out, keys
// sorted); "captcha=654321&phone_no=138%200000&timestamp=1700000003&key=...";
// "name=%E4%B8%AD%E6%96%87&key=...".
INSTANTIATE_TEST_SUITE_P(Vectors, SignValueTest,
    ::testing::Values(
        SignCase {"DeviceListByPhone", Json {{"phone_no", "13800000000"}, {"timestamp", 1700000000}},
            QStringLiteral("A8D560F08094940606D7418E6D7FBCA3")},
        SignCase {"EmailIsNotEncodedAndEmptiesAreLeftOut",
            Json {{"email", "a b+c@x.com"}, {"language", ""}, {"timestamp", 1700000001}},
            QStringLiteral("365B2681A677964CC5FFCD9682B9E13C")},
        SignCase {"KeysAreSortedAndNullsLeftOut",
            Json {{"phone_no", "a b+c"}, {"email", nullptr}, {"language", nullptr}, {"timestamp", 1700000002},
                {"company_name", "kqz"}},
            QStringLiteral("D959B87AFFB5BFAAA812DA6541C4C190")},
        SignCase {"CaptchaIsSigned",
            Json {{"phone_no", "138 0000"}, {"email", ""}, {"language", ""}, {"captcha", "654321"}, {"timestamp", 1700000003}},
            QStringLiteral("48C86E83F98B01074250BBEEA8F276DE")},
        SignCase {"Utf8IsEncodedByByte", Json {{"name", "中文"}}, QStringLiteral("3402F23F55BF060ABC62D58F7B9CE508")}),
    [](const ::testing::TestParamInfo<SignCase>& caseInfo) { return std::string(caseInfo.param.name); });

// This is JavaScript's encodeURIComponent with one difference: the plus sign stays as it is, where
// JavaScript gives %2B. A blank becomes %20, not a plus. Other reserved characters become a
// percent sign and upper-case hex, so "/" gives %2F.
TEST(SignValue, UriComponentKeepsTheMarksAndThePlus)
{
    EXPECT_EQ(NasUtils::uriComponent(u"a b+c"), QStringLiteral("a%20b+c"));
    EXPECT_EQ(NasUtils::uriComponent(u"-_.!~*'()"), QStringLiteral("-_.!~*'()"));
    EXPECT_EQ(NasUtils::uriComponent(u"a/b?c=d&e@f#"), QStringLiteral("a%2Fb%3Fc%3Dd%26e%40f%23"));
}

// Adds a key store held in memory, made anew for each test, so an id kept by one test cannot reach
// the next.
class TerminalIdTest : public NetworkTest {
protected:
    // Shared with the calls under test, so a test can look at what they stored or make the store
    // unavailable.
    std::shared_ptr<MemorySecureKeyStore> store = std::make_shared<MemorySecureKeyStore>();
};

// The second call must return the stored id, not make another. A new id per call would look to the
// cloud like a new terminal each time.
TEST_F(TerminalIdTest, MadeOnceAsAVersion6UuidAndKept)
{
    const QString first = await(TerminalId::termUniqId(store));
    const QString second = await(TerminalId::termUniqId(store));

    EXPECT_EQ(first.size(), 36);
    EXPECT_FALSE(QUuid::fromString(first).isNull());
    // A UUID text has 8 digits, a dash, 4 digits and a dash before its third group, so index 14 is
    // the first digit of that group, which holds the version.
    EXPECT_EQ(first.at(14), QLatin1Char('6')) << "version 6";
    EXPECT_EQ(second, first);
    EXPECT_EQ(store->secrets().value(TerminalId::storeKey), first);
}

// An unavailable store is no failure for the caller, who still gets a full id. Nothing can be
// kept, though, so the id differs from call to call and the store stays empty.
TEST_F(TerminalIdTest, WithoutASecureStoreEachCallMakesAFreshId)
{
    store->setAvailable(false);

    const QString first = await(TerminalId::termUniqId(store));
    const QString second = await(TerminalId::termUniqId(store));

    EXPECT_EQ(first.size(), 36);
    EXPECT_NE(first, second);
    EXPECT_TRUE(store->secrets().isEmpty());
}

TEST_F(TerminalIdTest, UnusableStoredTextIsReplaced)
{
    // Puts text into the store that cannot be read as a UUID. The write is asserted, because with
    // an empty store the test would only repeat the first-use case.
    ASSERT_TRUE(await(store->write(TerminalId::storeKey, QStringLiteral("not-a-uuid"))).ok());

    const QString id = await(TerminalId::termUniqId(store));

    EXPECT_EQ(id.size(), 36);
    // The new id must also overwrite the bad entry, or each later call would make yet another id.
    EXPECT_EQ(store->secrets().value(TerminalId::storeKey), id);
}

TEST_F(NetworkTest, SigningKeyIsNeverLogged)
{
    NasUtils::getSignValue(Json {{"phone_no", "1"}, {"captcha", "778899"}, {"timestamp", 1}}, signingKey);
    endWorker();

    const QString logged = loggedText();
    // Proves that the signing call did log its parameters. Without this line the two checks below
    // would also pass on an empty log.
    EXPECT_TRUE(logged.contains(QStringLiteral("params :")));
    EXPECT_FALSE(logged.contains(signingKey));
    // The captcha is a parameter of the call, so it must be masked within the logged parameters,
    // while the key must not show up anywhere.
    EXPECT_FALSE(logged.contains(QStringLiteral("778899")));
}

} // namespace

/*
 * Checks how secrets are replaced by "***" in single values, in free text and in JSON trees.
 * isSecretKey decides by the name of a key; redactText finds such keys in queries, cookies and
 * JSON that may be escaped or cut off; redact walks a tree, hides the values of secret keys and
 * treats other strings as text. The expected strings are compared whole, so everything around a
 * secret must come through unchanged.
 */
#include "nas_sdk/log/redaction.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

TEST(RedactionTest, MaskShowsNothingOfTheSecret)
{
    struct Case {
        const char* secret;
        const char* masked;
    };
    // One character and 32 give the same mask, so not even the length shows. An empty value stays
    // empty, which tells a reader that nothing was sent.
    const Case cases[] = {
        {"", ""},
        {"1", "***"},
        {"12345678", "***"},
        {"123456789", "***"},
        {"0123456789abcdef0123456789abcdef", "***"},
    };
    for (const Case& maskCase : cases) {
        EXPECT_EQ(Redaction::mask(QString::fromUtf8(maskCase.secret)), QString::fromUtf8(maskCase.masked)) << maskCase.secret;
    }
}

TEST(RedactionTest, SecretKeysWhateverTheirCase)
{
    for (const char* key : {"sid", "SID", "sessionid", "session_id", "login_sid", "from_sid", "mobile_session",
             "token", "access_token", "pwd", "passwd", "password", "pwd_md5", "old_pwd_md5", "new_pwd_md5",
             "code", "verify_code", "captcha", "svrmode_captcha", "sign", "secret", "key",
             "readOnlySecret", "readwritesecret", "phone_no", "phoneNo", "phone", "email", "uuid", "loginurl", "msisdn",
             "storage_user"}) {
        EXPECT_TRUE(Redaction::isSecretKey(QString::fromUtf8(key))) << key;
    }
    // Names are compared whole: "sid_count", "keys" and "emails" contain a secret name but are not
    // secret themselves.
    for (const char* key : {"nas", "nas_sn", "name", "uname", "term_uniq_id", "msg", "sid_count", "keys", "emails", ""}) {
        EXPECT_FALSE(Redaction::isSecretKey(QString::fromUtf8(key))) << key;
    }
}

TEST(RedactionTest, QueryAndJsonTexts)
{
    struct Case {
        const char* text;
        const char* redacted;
    };
    // A query or cookie value ends at "&", "#" or ";". A key has to match from its start, so
    // "design", "consign" and "nas_sid" keep their values although they end in "sign" or "sid". A
    // number becomes the string "***", which keeps the JSON valid, and an escaped quote does not
    // end a value.
    const Case cases[] = {
        {"sid=abc&nas=1", "sid=***&nas=1"},
        {"https://h/orvanas/fs/list?sid=abcdefghijkl&nas=SN0123456789", "https://h/orvanas/fs/list?sid=***&nas=SN0123456789"},
        {"a=1&SID=abcdefghijkl#top", "a=1&SID=***#top"},
        {"phone_no=138&timestamp=1&key=ABCDEFGHIJKLMNOP", "phone_no=***&timestamp=1&key=***"},
        {R"({"email":"a@b.com","language":"EN"})", R"({"email":"***","language":"EN"})"},
        {R"({"panType":"Mobile139","uuid":"u-1","LoginUrl":"https://x/s?uuid=u-1","msisdn":"138","storage_user":"138"})",
            R"({"panType":"Mobile139","uuid":"***","LoginUrl":"***","msisdn":"***","storage_user":"***"})"},
        {"sessionid=abcdefghijkl; Path=/; HttpOnly", "sessionid=***; Path=/; HttpOnly"},
        {"sid=&nas=1", "sid=&nas=1"},
        {"design=x&consign=y&nas_sid=z", "design=x&consign=y&nas_sid=z"},
        {"no secret here: sid", "no secret here: sid"},
        {R"({"sid":"abcdefghijkl","nas":"SN1"})", R"({"sid":"***","nas":"SN1"})"},
        {R"({"name": "u", "pwd_md5" : "0123456789abcdef"})", R"({"name": "u", "pwd_md5" : "***"})"},
        {R"({"captcha":123456,"Sign":"A"})", R"({"captcha":"***","Sign":"***"})"},
        {R"({"code":"","msg":"ok"})", R"({"code":"","msg":"ok"})"},
        {R"({"sid":"ab\"cdefghij\""})", R"({"sid":"***"})"},
        {R"(body "{\"sid\":\"abcdefghijkl\",\"nas\":\"SN1\"}")", R"(body "{\"sid\":\"***\",\"nas\":\"SN1\"}")"},
    };
    for (const Case& textCase : cases) {
        EXPECT_EQ(Redaction::redactText(QString::fromUtf8(textCase.text)), QString::fromUtf8(textCase.redacted)) << textCase.text;
    }
}

TEST(RedactionTest, SecretsInEveryShapeOfText)
{
    struct Case {
        const char* text;
        const char* redacted;
    };
    // A list or object under a secret key is replaced as a whole, and a "]" inside one of its
    // strings does not end it. Text that breaks off is hidden up to its end and gets a closing
    // quote: sid="SECRET becomes sid="***". Quotes keep the escaping of their level, while true,
    // false and null carry no secret and stay.
    const Case cases[] = {
        {R"(sId="SECRET"; Path=/)", R"(sId="***"; Path=/)"},
        {R"(sessionid="SE\"CRET"; HttpOnly)", R"(sessionid="***"; HttpOnly)"},
        {R"(sid="SECRET)", R"(sid="***")"},
        {R"(note: "{\"x\":\"sid=\\\"SECRET\\\"\"}")", R"(note: "{\"x\":\"sid=\\\"***\\\"\"}")"},
        {R"(cookie in JSON: "sid=\"SECRET\"; Path=/")", R"(cookie in JSON: "sid=\"***\"; Path=/")"},
        {R"({"readWriteSecret":["SECRET"],"a":1})", R"({"readWriteSecret":"***","a":1})"},
        {R"({"sign": {"v": ["]", "SECRET"]}, "a": 1})", R"({"sign": "***", "a": 1})"},
        {R"(x "{\"token\":[\"SE]CRET\",\"SECRET\"],\"b\":2}")", R"(x "{\"token\":\"***\",\"b\":2}")"},
        {R"({"sid":"SECRET)", R"({"sid":"***")"},
        {R"({"key":[1,2)", R"({"key":"***")"},
        {R"({"sid":true,"pwd":null})", R"({"sid":true,"pwd":null})"},
        // A member's value that opens a quoted cookie value.
        {R"("pwd":"x SID="SECRET"; Path=/)", R"("pwd":"***"***"; Path=/)"},
        {R"({"token":"a sid=\"SECRET\"; Path=/"})", R"({"token":"***"})"},
        {R"({"token":"a sid="SECRET"; Path=/"})", R"({"token":"***"***"; Path=/"})"},
    };
    for (const Case& textCase : cases) {
        EXPECT_EQ(Redaction::redactText(QString::fromUtf8(textCase.text)), QString::fromUtf8(textCase.redacted)) << textCase.text;
    }
}

TEST(RedactionTest, TreeDeeperThanParsedJsonIsHiddenNotWalked)
{
    // Built in place, so that no copy of the tree recurses.
    nlohmann::ordered_json root;
    nlohmann::ordered_json* level = &root;
    for (int depth = 0; depth < 100000; ++depth) {
        *level = nlohmann::ordered_json::array({nullptr});
        level = &(*level)[0];
    }
    *level = nlohmann::ordered_json {{"sid", "SECRET"}};
    // The secret lies 100,000 levels down. A call for each level could exhaust the stack, so the
    // part that is too deep has to be hidden without being visited.
    const nlohmann::ordered_json redacted = Redaction::redact(root);
    EXPECT_EQ(redacted.dump().find("SECRET"), std::string::npos);
}

TEST(RedactionTest, JsonAtAnyDepth)
{
    const Json request = {
        {"nas", "SN0123456789"},
        {"list", Json::array({Json {{"Pwd_Md5", "0123456789abcdef"}, {"name", "alice"}}})},
        {"data", {{"user", {{"sessionid", "abcdefghijkl"}, {"captcha", 123456}, {"token", nullptr}, {"secret", {{"a", 1}}}}}}},
        {"url", "http://h/x?sid=abcdefghijkl&nas=SN1"},
        {"ok", true},
    };
    // Keys keep their spelling, as Pwd_Md5 shows. The number and the object under secret keys both
    // become the string "***", null stays null, and the url is masked inside its text although its
    // key is not secret.
    const Json expected = {
        {"nas", "SN0123456789"},
        {"list", Json::array({Json {{"Pwd_Md5", "***"}, {"name", "alice"}}})},
        {"data", {{"user", {{"sessionid", "***"}, {"captcha", "***"}, {"token", nullptr}, {"secret", "***"}}}}},
        {"url", "http://h/x?sid=***&nas=SN1"},
        {"ok", true},
    };
    EXPECT_EQ(Redaction::redact(request), expected);
    // A bare string at the top is treated as text, and a bare number comes back unchanged.
    EXPECT_EQ(Redaction::redact(Json("sid=abc")), Json("sid=***"));
    EXPECT_EQ(Redaction::redact(Json(42)), Json(42));
}

} // namespace

namespace {

TEST(RedactionTest, AnAccountNameThatIsAPhoneNumberOrAnEmailAddressIsMasked)
{
    // "name" is not a secret key, so here the value decides: a phone number or an e-mail address
    // is masked, at the top and inside a list alike. Digits alone are not enough, as "photo
    // 2024.jpg" and "tester1" stay readable.
    const nlohmann::ordered_json body {{"name", "+8613912345678"}, {"items", {{{"name", "a@b.com"}}, {{"name", "photo 2024.jpg"}}}}};
    const nlohmann::ordered_json redacted = Redaction::redact(body);
    EXPECT_EQ(redacted["name"], "***");
    EXPECT_EQ(redacted["items"][0]["name"], "***");
    EXPECT_EQ(redacted["items"][1]["name"], "photo 2024.jpg") << "a file name stays";
    EXPECT_EQ(Redaction::redact(nlohmann::ordered_json {{"name", "tester1"}})["name"], "tester1");
}

} // namespace

// The cut log text of a JSON value equals the masked, fully written and then cut text.
#include "nas_sdk/log/log.h"
#include "nas_sdk/log/redaction.h"
#include "nas_sdk/network/bounded_log_text.h"
#include "nas_sdk/network/log_form.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

// Builds the expected text the slow way: it masks the value, writes it out whole and cuts only
// then. The removed count covers everything after the kept part. With a limit of 10 and a text of
// 15 units it keeps 10 and reports 5; if the tenth unit is the first half of a surrogate pair, it
// keeps 9 and reports 6.
QString fullyWrittenThenCut(const Json& value, qsizetype maxLength)
{
    const QString text = LogMessage(Redaction::redact(value)).text();
    if (text.size() <= maxLength) {
        return text;
    }
    qsizetype kept = maxLength;
    // Cutting after a high surrogate would leave half a character, so the cut moves one unit back.
    // The index is in range because the text is longer than the limit, but the limit must be at
    // least 1.
    if (text.at(kept - 1).isHighSurrogate()) {
        --kept;
    }
    return text.left(kept) + QStringLiteral("... [TRUNCATED ") + QString::number(text.size() - kept)
           + QStringLiteral(" characters]");
}

// Each row mixes the kinds of value that can make a bounded writer differ from a full one:
// fractions, nulls, escapes, a secret in a URL query and secrets at several depths. The index goes
// into most fields, so a row lost or repeated changes the text.
Json listing(int count, const std::string& name)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back(Json {{"file_name", name + std::to_string(i)}, {"size", i * 1000}, {"ratio", i / 3.0},
            {"is_file", i % 2 == 0}, {"sid", "secret-" + std::to_string(i)}, {"note", nullptr},
            {"url", "http://h/p?sid=abc&x=" + std::to_string(i)}, {"tabbed", "a\tb\"c\\d"},
            {"nested", {{"pwd_md5", i}, {"code", {1, 2}}, {"deep", {{"token", ""}}}}}});
    }
    return Json {{"status", true}, {"msg", ""}, {"data", {{"total", count}, {"list", std::move(list)}}}};
}

TEST(BoundedLogTextTest, EqualsTheMaskedTextWrittenWholeThenCut)
{
    // The byte 0xC3 opens a two-byte UTF-8 sequence and "x" cannot continue it. A strict JSON dump
    // throws on such text, so this case also shows that the bad bytes in the tail do not end the
    // logging.
    const std::string invalidUtf8 = std::string("bad") + static_cast<char>(0xC3) + "x";
    const std::vector<std::pair<const char*, Json>> cases {
        {"short", Json {{"status", false}, {"msg", "MSG_X"}, {"data", {{"sid", "s"}}}}},
        {"list", Json::array({1, "two", nullptr, true, -3.5})},
        {"small listing", listing(3, "IMG_")},
        {"big ascii listing", listing(400, "IMG_")},
        {"big chinese listing", listing(400, "照片_")},
        {"emoji at the cut", Json {{"data", std::string(1998, 'a') + "😀😀😀"}}},
        {"emoji before the cut", Json {{"data", std::string(1990, 'a') + "😀" + std::string(100, 'b')}}},
        {"invalid utf-8 in the tail", Json {{"head", std::string(3000, 'h')}, {"tail", invalidUtf8}}},
        {"secrets in the tail", Json {{"head", std::string(2500, 'h')}, {"sid", "abcdef"}, {"q", "a=1&sid=zz"}}},
        {"escapes in the tail", Json {{"head", std::string(2500, 'h')}, {"x", "line\nbreak \"quoted\" \x01"}}},
    };
    for (const auto& [name, value] : cases) {
        // Names the failing case, since all of them share the one expectation below.
        SCOPED_TRACE(name);
        EXPECT_EQ(BoundedLogText::of(value, LogForm::maxBodyLength), fullyWrittenThenCut(value, LogForm::maxBodyLength));
    }
}

// The result is worked out by arithmetic here, not by the reference function, so the 50 MiB text
// is not written out a second time.
TEST(BoundedLogTextTest, OneHugeTextIsCutBeforeItIsWritten)
{
    const std::string huge(50 * 1024 * 1024, 'x');
    const qsizetype removed = static_cast<qsizetype>(huge.size()) - LogForm::maxBodyLength;
    const QString expectedBare
        = QString(LogForm::maxBodyLength, QLatin1Char('x')) + QStringLiteral("... [TRUNCATED %1 characters]").arg(removed);
    EXPECT_EQ(LogForm::body(huge), expectedBare);

    // In a map: {"data":" and the text's quotes count too.
    const QString inMap = BoundedLogText::of(Json {{"data", huge}}, LogForm::maxBodyLength);
    // The opening {"data":" takes 9 of the kept characters, which leaves the limit less 9 for the
    // text. The whole JSON is 11 characters longer than the bare text, 9 in front and 2 for the
    // closing quote and brace, so the removed count grows by 11.
    EXPECT_EQ(inMap, QStringLiteral(R"({"data":")") + QString(LogForm::maxBodyLength - 9, QLatin1Char('x'))
                         + QStringLiteral("... [TRUNCATED %1 characters]").arg(removed + 11));
}

// A masker that needs the closing quote of a secret would miss this one, because that quote lies
// 10 MiB behind the cut. Both ways in are tried: the bare text, and the same text as a JSON value,
// where its inner quotes are escaped.
TEST(BoundedLogTextTest, SecretCutByTheHeadIsStillMasked)
{
    // The secret's value starts inside the part that is written and runs far past it.
    const std::string text = std::string(1900, 'a') + R"( {"sid":")" + std::string(10 * 1024 * 1024, 'S') + R"("})";
    for (const QString& line : {LogForm::body(text), BoundedLogText::of(Json {{"msg", text}}, LogForm::maxBodyLength)}) {
        EXPECT_FALSE(line.contains(QStringLiteral("SSSS")));
        EXPECT_TRUE(line.contains(QStringLiteral("TRUNCATED")));
    }
}

// Nests 100000 arrays, far more than the writer is to follow, to show that depth is bounded apart
// from length.
TEST(BoundedLogTextTest, TreeDeeperThanParsedJsonIsWrittenUpToTheLimit)
{
    Json root;
    Json* level = &root;
    for (int depth = 0; depth < 100000; ++depth) {
        *level = Json::array({nullptr});
        // Steps into the only element of the array just made. The pointer stays valid because the
        // outer arrays are not changed again.
        level = &(*level)[0];
    }
    const QString line = BoundedLogText::of(root, 100000);
    EXPECT_TRUE(line.contains(QStringLiteral("[too deep]")));
    // 512 levels are opened, and the one further bracket belongs to the "[too deep]" mark. A
    // truncation mark would add another, so the count also shows that the text was not cut for its
    // length.
    EXPECT_EQ(line.count(QLatin1Char('[')), 512 + 1);
}

} // namespace

// The options every handle carries and what may reach libmpv as an argument or an address.
#include "nas_video_player/mpv/mpv_argument.h"
#include "nas_video_player/mpv/mpv_options.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Checks the two gates in front of libmpv as plain values, with no player, handle or network.
// MpvOptions produces its safety options as a separate list, and its set and value functions keep
// those names out of what a caller can change or see in the table. MpvArgument judges texts,
// addresses and command names one at a time. Each test builds its own values, so the order of the
// tests does not matter. Accepted cases stand beside the refused ones, so that a gate which
// refuses everything fails too.
TEST(MpvOptionsTest, TheSafetyOptionsHoldWhatTheClientTrusts)
{
    const auto options = MpvOptions::safetyOptions(QStringLiteral("/tmp/ca.pem"));
    // Searches the list of pairs and returns the first match. The "<unset>" fallback equals none
    // of the expected values, so a missing option fails with a readable message.
    const auto valueOf = [&options](const char* name) {
        for (const auto& [key, value] : options) {
            if (key == QLatin1String(name)) {
                return value;
            }
        }
        return QStringLiteral("<unset>");
    };
    EXPECT_EQ(valueOf("tls-verify"), QStringLiteral("yes"));
    EXPECT_EQ(valueOf("tls-ca-file"), QStringLiteral("/tmp/ca.pem"));
    EXPECT_EQ(valueOf("ytdl"), QStringLiteral("no"));
    EXPECT_EQ(valueOf("load-scripts"), QStringLiteral("no"));
    EXPECT_EQ(valueOf("config"), QStringLiteral("no"));
    EXPECT_EQ(valueOf("input-default-bindings"), QStringLiteral("no"));
    EXPECT_EQ(valueOf("input-vo-keyboard"), QStringLiteral("no"));
    EXPECT_EQ(valueOf("tls-verify"), QStringLiteral("yes"));

    const QString lavf = valueOf("demuxer-lavf-o");
    // The brackets keep the commas inside one value; without them libmpv would split the list into
    // further key and value pairs. tcp and tls are listed because FFmpeg opens them beneath http
    // and https.
    EXPECT_EQ(lavf, QStringLiteral("seg_max_retry=5,protocol_whitelist=[http,https,tcp,tls,crypto]"));
    for (const char* never : {"file", "data", "udp", "rtp", "allowed_extensions", "strict"}) {
        // A search for parts of the text, so a longer protocol name containing "file" or "data"
        // would be caught as well.
        EXPECT_FALSE(lavf.contains(QLatin1String(never))) << never;
    }
    EXPECT_EQ(valueOf("tls-ca-file"), QStringLiteral("/tmp/ca.pem"));
    // With no path the option is left out altogether, not set to an empty text, so the list is
    // exactly one entry shorter.
    EXPECT_EQ(MpvOptions::safetyOptions(QString()).size(), options.size() - 1) << "no file: libmpv's own store";
}

TEST(MpvOptionsTest, NoCallerCanSetASafetyOption)
{
    MpvOptions options = MpvOptions::videoPlayer();
    for (const char* name : {"tls-verify", "tls-ca-file", "ytdl", "load-scripts", "config", "input-default-bindings",
             "input-vo-keyboard", "demuxer-lavf-o", "stream-lavf-o", "scripts"}) {
        // set reports the refusal by returning false. The check below then makes sure that the
        // name was neither stored nor already part of the video player's table.
        EXPECT_FALSE(options.set(QString::fromLatin1(name), QStringLiteral("x"))) << name;
        EXPECT_TRUE(options.value(QString::fromLatin1(name)).isEmpty()) << name;
    }
    // An ordinary option is still accepted on the same object after all those refusals.
    EXPECT_TRUE(options.set(QStringLiteral("ao"), QStringLiteral("null")));
}

TEST(MpvOptionsTest, TheVideoPlayersTable)
{
    const MpvOptions options = MpvOptions::videoPlayer();
    // Values are compared as text, so a number must be written exactly as the table holds it:
    // 33554432 is 32 * 1024 * 1024, and "32MiB" would not match.
    const std::vector<std::pair<const char*, const char*>> table {{"vid", "no"}, {"idle", "yes"}, {"pause", "yes"},
        {"keep-open", "yes"}, {"audio-display", "no"}, {"network-timeout", "5"}, {"scale", "bilinear"},
        {"dscale", "bilinear"}, {"dither", "no"}, {"demuxer-max-bytes", "33554432"},
        {"demuxer-max-back-bytes", "33554432"}, {"vo", "null"}, {"sub-visibility", "no"},
        {"secondary-sub-visibility", "no"}, {"cache", "yes"}, {"correct-downscaling", "no"},
        {"linear-downscaling", "no"}, {"sigmoid-upscaling", "no"}, {"hdr-compute-peak", "no"},
{"subs-with-matching-audio", "yes"}, {"osc", "no"}, {"osd-level", "0"},
        {"sub-ass", "no"}};
    for (const auto& [name, value] : table) {
        EXPECT_EQ(options.value(QString::fromLatin1(name)), QString::fromLatin1(value)) << name;
    }
    // value shows only the caller's table. The whitelist comes from safetyOptions, so finding it
    // here would mean a second setting for the same option.
    EXPECT_TRUE(options.value(QStringLiteral("demuxer-lavf-o")).isEmpty()) << "only the safe whitelist is set";
}

struct ArgumentCase {
    const char* name;
    QString text;
    // The verdict expected from isSafe, which judges the text alone, whatever command it is meant
    // for.
    bool safe;
};

// Its name, so that the tests' names stay the same from build to build.
void PrintTo(const ArgumentCase& row, std::ostream* out)
{
    *out << row.name;
}

class MpvArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(MpvArgumentTest, LineBreaksAndNulAreRefused)
{
    EXPECT_EQ(MpvArgument::isSafe(GetParam().text), GetParam().safe);
}

// Spaces and characters outside ASCII must pass, since file names contain them. The refused rows
// put the break or the NUL in the middle, so checking only the ends of the text would not be
// enough. The NUL is joined in as a QChar, which makes a text of three characters rather than one
// cut off after "a".
INSTANTIATE_TEST_SUITE_P(Texts, MpvArgumentTest,
    ::testing::Values(ArgumentCase {"plain", QStringLiteral("http://127.0.0.1/a b.mp4"), true},
        ArgumentCase {"chinese", QStringLiteral("中文视频.mp4"), true},
        ArgumentCase {"line_feed", QStringLiteral("a\nloadfile x"), false},
        ArgumentCase {"carriage_return", QStringLiteral("a\rb"), false},
        ArgumentCase {"nul", QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), false}),
    [](const ::testing::TestParamInfo<ArgumentCase>& row) { return std::string(row.param.name); });

struct AddressCase {
    const char* name;
    QString address;
    bool playable;
};

// Its name, so that the tests' names stay the same from build to build.
void PrintTo(const AddressCase& row, std::ostream* out)
{
    *out << row.name;
}

class MpvAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(MpvAddressTest, OnlyHttpAndHttpsAddressesPlay)
{
    // Only whether an address comes back is compared, not its form. The text goes through QUrl
    // first, so the rule sees a parsed scheme and host.
    EXPECT_EQ(MpvArgument::playableAddress(QUrl(GetParam().address)).has_value(), GetParam().playable);
}

INSTANTIATE_TEST_SUITE_P(Addresses, MpvAddressTest,
    ::testing::Values(AddressCase {"http", QStringLiteral("http://127.0.0.1:8080/orvanas/media/play/U1000/a.mp4"), true},
        AddressCase {"https", QStringLiteral("https://127.0.0.1/a.mp4?sid=x"), true},
        AddressCase {"file", QStringLiteral("file:///etc/passwd"), false},
        AddressCase {"data", QStringLiteral("data:text/plain,hello"), false},
        AddressCase {"udp", QStringLiteral("udp://127.0.0.1:1234"), false},
        AddressCase {"rtp", QStringLiteral("rtp://127.0.0.1:1234"), false},
        AddressCase {"ftp", QStringLiteral("ftp://127.0.0.1/a.mp4"), false},
        AddressCase {"relative", QStringLiteral("/sample.mp4"), false},
        AddressCase {"no_host", QStringLiteral("http:///a.mp4"), false}),
    [](const ::testing::TestParamInfo<AddressCase>& row) { return std::string(row.param.name); });

TEST(MpvCommandTest, CommandsThatRunProgramsAreNeverSent)
{
    // These names are refused whatever arguments follow, because each can start a program or reach
    // a script.
    for (const char* command : {"run", "subprocess", "load-script", "script-message"}) {
        EXPECT_TRUE(MpvArgument::isForbiddenCommand(QString::fromLatin1(command))) << command;
    }
    EXPECT_FALSE(MpvArgument::isForbiddenCommand(QStringLiteral("seek")));
    // The index counts the command name as 0: in {"loadfile", address} the address is at 1, and
    // that is the argument to be checked.
    EXPECT_EQ(MpvArgument::addressArgumentOf(QStringLiteral("loadfile")), 1);
    EXPECT_EQ(MpvArgument::addressArgumentOf(QStringLiteral("sub-add")), 1);
    // No value means that the command takes no address; its arguments are then plain texts.
    EXPECT_FALSE(MpvArgument::addressArgumentOf(QStringLiteral("seek")).has_value());
}

} // namespace

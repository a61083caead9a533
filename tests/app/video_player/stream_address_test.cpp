// The addresses the players open: every path segment encoded, so that names with "#", "?",
// "&", "%" and Chinese names play; the quality's parameters and the session as query items.
#include "tests/app/video_player/video_player_test_support.h"

#include "app/pages/video_player/stream_address.h"
#include "nas_video_player/mpv/mpv_player.h"

#include <QSignalSpy>

#include <ostream>

namespace {

using namespace video_player_test;

// Builds addresses from a session, a user, a path and a quality, and compares them first as text
// and then as the request the test device gets from libmpv. This session needs no device; its id
// and serial hold an ampersand, an equals sign and a space, which would change the query if they
// went in as they are. StreamAddressPlayTest uses the running device's session in its place. An
// input that cannot be used gives an empty optional and no URL.
const StreamSession fixedSession {QStringLiteral("http://127.0.0.1:8080"), QStringLiteral("U1000"), QStringLiteral("s&id=1"),
    QStringLiteral("SN 1")};

TEST(StreamAddressTest, TheFormsOfTheAddresses)
{
    // The quality's parameters come first, then sid and nas. The id s&id=1 is written as
    // s%26id%3D1, since a bare ampersand would begin another query item.
    EXPECT_EQ(StreamAddress::variant(fixedSession, QStringLiteral("U1001"), QStringLiteral("/Movies/a.mkv"),
                  QStringLiteral("?caps=demin10X&ffmode=3"))
                  ->toString(QUrl::FullyEncoded),
        QStringLiteral("http://127.0.0.1:8080/orvanas/media/play/U1001/Movies/a.mkv?caps=demin10X&ffmode=3&sid=s%26id%3D1&nas=SN%201"));
    // A direct address takes its user from the session, here U1000, and carries no nas item.
    EXPECT_EQ(StreamAddress::direct(fixedSession, QStringLiteral("/hs/film.m3u8"))->toString(QUrl::FullyEncoded),
        QStringLiteral("http://127.0.0.1:8080/orvanas/media/play/U1000/hs/film.m3u8?sid=s%26id%3D1"));
    // The clip's suffix follows the complete file name, whose own extension stays:
    // IMG_1.HEIC.livp.mov.
    EXPECT_EQ(StreamAddress::liveClip(fixedSession, QStringLiteral("/DCIM/IMG_1.HEIC"))->toString(QUrl::FullyEncoded),
        QStringLiteral("http://127.0.0.1:8080/orvanas/media/play/U1000/DCIM/IMG_1.HEIC.livp.mov?sid=s%26id%3D1&nas=SN%201"));
    // Files come from another service path, and their user is given by the caller: U1001, though
    // the session belongs to U1000.
    EXPECT_EQ(StreamAddress::file(fixedSession, QStringLiteral("U1001"), QStringLiteral("/a b.srt"))->toString(QUrl::FullyEncoded),
        QStringLiteral("http://127.0.0.1:8080/orvanas/fs/file/U1001/a%20b.srt?sid=s%26id%3D1&nas=SN%201"));
}

TEST(StreamAddressTest, TheQualitysOwnSessionIsNeverTaken)
{
    // Five items go in and three come out in their old order. The sid and nas of the quality are
    // dropped wherever they stand, as the session brings its own.
    const auto entries = StreamAddress::queryEntries(QStringLiteral("?caps=demax&sid=other&ffmode=3&nas=x&a%26b=c%3Dd"));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0], std::make_pair(QStringLiteral("caps"), QStringLiteral("demax")));
    EXPECT_EQ(entries[1], std::make_pair(QStringLiteral("ffmode"), QStringLiteral("3")));
    // The text is split before it is decoded. Decoding a%26b=c%3Dd first would give a&b=c=d, which
    // splits in the wrong places. The entries are plain text and need encoding again in an
    // address.
    EXPECT_EQ(entries[2], std::make_pair(QStringLiteral("a&b"), QStringLiteral("c=d")));
}

TEST(StreamAddressTest, NoAddressLeavesTheServiceOrTheNetwork)
{
    // Resolving the dots would take the address out of the user's folder, to
    // /orvanas/media/play/fs/file/a. The user is a path segment as well, so the next case refuses
    // dots there too.
    EXPECT_FALSE(StreamAddress::variant(fixedSession, QStringLiteral("U1000"), QStringLiteral("/../fs/file/a"), QString()));
    EXPECT_FALSE(StreamAddress::variant(fixedSession, QStringLiteral(".."), QStringLiteral("/a.mp4"), QString()));
    StreamSession local = fixedSession;
    // An origin with the file scheme would point the player at the local disk and not at the
    // device.
    local.origin = QStringLiteral("file:///tmp");
    EXPECT_FALSE(StreamAddress::variant(local, QStringLiteral("U1000"), QStringLiteral("/a.mp4"), QString()));
    local.origin = QString();
    EXPECT_FALSE(StreamAddress::liveClip(local, QStringLiteral("/a.jpg")));
}

struct NameCase {
    const char* name;
    QString fileName;
    std::string encoded; // as the request line carries it
};

// Its name, so that the tests' names stay the same from build to build.
void PrintTo(const NameCase& row, std::ostream* out)
{
    *out << row.name;
}

class StreamAddressPlayTest : public VideoPlayerTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(StreamAddressPlayTest, PlaysAndShowsItsNameEncoded)
{
    // The name is joined as it is; encoding it is left to variant, which is what this case tests.
    const std::optional<QUrl> address = StreamAddress::variant(session(), QStringLiteral("U1000"),
        QLatin1Char('/') + GetParam().fileName, QStringLiteral("?caps=demin10X&ffmode=3"));
    ASSERT_TRUE(address.has_value());
    MpvPlayer player(headless());
    // The spy is attached before the open, so a signal that comes early is not lost.
    QSignalSpy loaded(&player, &MpvPlayer::fileLoaded);
    ASSERT_TRUE(player.open(*address).has_value());
    ASSERT_TRUE(waitUntil([&] { return !loaded.isEmpty(); }));

    // The session id and serial are put in unencoded, so the comparison holds only while the
    // device's values need no encoding.
    const std::string expected = "/orvanas/media/play/U1000/" + GetParam().encoded + "?caps=demin10X&ffmode=3&sid="
                                 + media->options().sessionId.toStdString() + "&nas=" + media->options().serial.toStdString();
    const auto requests = media->requests();
    ASSERT_FALSE(requests.empty());
    // The target is the text of the request line and the path is its decoded form. Checking both
    // catches a name encoded twice: a%2523b would decode to a%23b and not to a#b.
    EXPECT_EQ(requests.front().target, expected);
    EXPECT_EQ(requests.front().path, "/orvanas/media/play/U1000/" + GetParam().fileName.toStdString());
}

// A hash or a question mark would end the path, and a bare percent sign would begin an escape, so
// all three are encoded. An ampersand has no such meaning in a path and stays: a?b&c.mp4 becomes
// a%3Fb&c.mp4. The Chinese characters go as their UTF-8 bytes, three each, the first as %E4%B8%AD.
INSTANTIATE_TEST_SUITE_P(Names, StreamAddressPlayTest,
    ::testing::Values(NameCase {"hash", QStringLiteral("a#b.mp4"), "a%23b.mp4"},
        NameCase {"question_and_ampersand", QStringLiteral("a?b&c.mp4"), "a%3Fb&c.mp4"},
        NameCase {"percent", QStringLiteral("100%.mp4"), "100%25.mp4"},
        NameCase {"chinese", QStringLiteral("中文视频.mp4"), "%E4%B8%AD%E6%96%87%E8%A7%86%E9%A2%91.mp4"}),
    [](const ::testing::TestParamInfo<NameCase>& row) { return std::string(row.param.name); });

} // namespace

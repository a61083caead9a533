// The offline-download rules as tables: removal paths, m3u8 targets, percentages, links, names,
// folders, the lists of an answer and the values of the m3u8 rows.
#include "app/pages/download/aria2_rules.h"
#include "app/pages/download/aria2_task.h"
#include "app/pages/download/link_check.h"
#include "app/pages/download/m3u8_rules.h"
#include "app/pages/download/m3u8_task.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <gtest/gtest.h>

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using Kind = aria2::RemovePath::Kind;

// Builds a complete task from the few values the rules read. Of the files it keeps the count and
// the first and last paths, so a path in the middle is lost. An empty torrent name stands for a
// task that is no torrent, and the lengths keep their defaults until a test sets them.
Aria2Task taskOf(QString dir, std::vector<QString> files, QString torrent = {}, QString mode = {})
{
    Aria2Task task;
    task.gid = QStringLiteral("g1");
    task.status = QStringLiteral("complete");
    task.dir = std::move(dir);
    task.fileCount = static_cast<qsizetype>(files.size());
    // front() and back() are undefined on an empty vector, so a task without files keeps default
    // paths and a count of 0, which the no_files rows rely on.
    if (!files.empty()) {
        task.firstPath = files.front();
        task.lastPath = files.back();
    }
    task.torrentName = std::move(torrent);
    task.torrentMode = std::move(mode);
    return task;
}

// Both spellings of the download folder count as download folders. Expected paths drop everything
// up to the user segment: /data/U1000/下载/a.iso is answered as /下载/a.iso.
const QString zhDir = QStringLiteral("/data/U1000/下载");
const QString enDir = QStringLiteral("/data/U1000/Download");

// ---- removal paths ---------------------------------------------------------------------------

struct RemoveCase {
    // Becomes part of the test's name, so it has to be unique in its table and made of letters,
    // digits and underscores.
    std::string name;
    Aria2Task task;
    // In the table, none means the task points at nothing to remove, while refused means its dir
    // or a name in it is not acceptable.
    Kind kind;
    // Starts at the download folder, not at the file system root, and is empty for none and
    // refused.
    QString path;
};

class RemovePathTable : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemovePathTable, GivesOnlyPathsBelowADownloadFolder)
{
    const aria2::RemovePath found = aria2::getRemovePath(GetParam().task);
    // Kind and path are both compared, so a refusal that still handed back a path would fail here.
    EXPECT_EQ(found.kind, GetParam().kind);
    EXPECT_EQ(found.path, GetParam().path);
}

// A torrent is removed by its name below dir's folder. Otherwise the first segment below the
// download folder is taken, so Show/e01.mkv gives /下载/Show, the whole folder. That folder comes
// from the file's path: with dir in 下载 and the file in Download, the answer is /Download/a.iso. A
// [METADATA] prefix is cut and the rest joined to dir's folder. Dots, slashes or a backslash in a
// name refuse the task, as does a dir elsewhere, even if its file lies in 下载. Downloads is no
// match for Download, since whole segments count.
INSTANTIATE_TEST_SUITE_P(Tasks, RemovePathTable,
    ::testing::Values(RemoveCase {"torrent_named_Album", taskOf(zhDir, {zhDir + "/Album/1.flac"}, "Album"), Kind::safe, "/下载/Album"},
        RemoveCase {"file_in_a_folder", taskOf(zhDir, {zhDir + "/Show/e01.mkv"}), Kind::safe, "/下载/Show"},
        RemoveCase {"file_in_the_folder", taskOf(zhDir, {zhDir + "/a.iso"}), Kind::safe, "/下载/a.iso"},
        RemoveCase {"file_in_Download", taskOf(zhDir, {"/data/U1000/Download/a.iso"}), Kind::safe, "/Download/a.iso"},
        RemoveCase {"metadata_file", taskOf(zhDir, {"[METADATA]abc"}), Kind::safe, "/下载/abc"},
        RemoveCase {"no_files", taskOf(zhDir, {}), Kind::none, ""},
        RemoveCase {"torrent_named_dot_dot", taskOf(zhDir, {zhDir + "/x"}, ".."), Kind::refused, ""},
        RemoveCase {"torrent_named_a_path", taskOf(zhDir, {zhDir + "/x"}, "a/../b"), Kind::refused, ""},
        RemoveCase {"torrent_with_backslash", taskOf(zhDir, {zhDir + "/x"}, "a\\b"), Kind::refused, ""},
        RemoveCase {"file_path_a_dot_dot_b", taskOf(zhDir, {zhDir + "/a/../b"}), Kind::refused, ""},
        RemoveCase {"metadata_dot_dot", taskOf(zhDir, {"[METADATA]../x"}), Kind::refused, ""},
        RemoveCase {"metadata_without_name", taskOf(zhDir, {"[METADATA]"}), Kind::refused, ""},
        RemoveCase {"the_folder_itself", taskOf(zhDir, {zhDir + "/"}), Kind::none, ""},
        RemoveCase {"dir_elsewhere", taskOf("/data/U1000/Photos", {"/data/U1000/Photos/Album/1.jpg"}, "Album"), Kind::refused, ""},
        RemoveCase {"dir_elsewhere_file_in_download", taskOf("/data/U1000/Photos", {zhDir + "/a.iso"}), Kind::refused, ""},
        RemoveCase {"a_folder_named_Downloads", taskOf(enDir, {"/data/U1000/Downloads/a.iso"}), Kind::none, ""},
        RemoveCase {"file_elsewhere", taskOf(enDir, {"/data/U1000/Photos/a.iso"}), Kind::none, ""}),
    [](const ::testing::TestParamInfo<RemoveCase>& param) { return param.param.name; });

// ---- m3u8 targets ----------------------------------------------------------------------------

struct DestCase {
    std::string name;
    // Relative, without a leading slash, and possibly percent-encoded.
    QString dest;
    // Decoded and with a leading slash; nullopt says that there is nothing the caller may remove.
    std::optional<QString> path;
};

class DestTable : public ::testing::TestWithParam<DestCase> {};

TEST_P(DestTable, RemovesOnlyInsideTheDownloadFolder)
{
    EXPECT_EQ(m3u8::removablePath(GetParam().dest), GetParam().path);
}

// The folder is matched on decoded text: %E4%B8%8B%E8%BD%BD is the UTF-8 form of 下载 and is
// accepted. A path needs a name below the folder, so both "Download" and "Download/" give nullopt,
// and so does an empty segment as in "Download//a.mp4". An encoded "..", as in Download%2F..%2Fx,
// fares no better than a plain one.
INSTANTIATE_TEST_SUITE_P(Dests, DestTable,
    ::testing::Values(DestCase {"a_file", "Download/a.mp4", QStringLiteral("/Download/a.mp4")},
        DestCase {"encoded_blank", "Download/My%20Clip.mp4", QStringLiteral("/Download/My Clip.mp4")},
        DestCase {"chinese_folder", "%E4%B8%8B%E8%BD%BD/clip.mp4", QStringLiteral("/下载/clip.mp4")},
        DestCase {"dot_dot", "Download/../x", std::nullopt}, DestCase {"the_folder_itself", "Download", std::nullopt},
        DestCase {"another_folder", "x/a.mp4", std::nullopt}, DestCase {"encoded_dot_dot", "Download%2F..%2Fx", std::nullopt},
        DestCase {"empty_segment", "Download//a.mp4", std::nullopt}, DestCase {"trailing_slash", "Download/", std::nullopt},
        DestCase {"longer_folder_name", "Downloads/a.mp4", std::nullopt}),
    [](const ::testing::TestParamInfo<DestCase>& param) { return param.param.name; });

// ---- percentages -----------------------------------------------------------------------------

struct PercentCase {
    std::string name;
    qint64 completed;
    qint64 total;
    // Stays within 0 to 100, whatever the two lengths are.
    int percent;
};

class PercentTable : public ::testing::TestWithParam<PercentCase> {};

TEST_P(PercentTable, IsTheWholePercentBelow)
{
    EXPECT_EQ(aria2::percentOf(GetParam().completed, GetParam().total), GetParam().percent);
}

// The percentage is cut, not rounded: 999 of 1000 is 99.9 and reads 99, so 100 appears only once
// everything is there. A total of 0 or below gives 0 and avoids the division. The huge row rules
// out two shortcuts: completed * 100 would overflow qint64, and as doubles both lengths round to
// the same value, which would read 100 instead of 99.
INSTANTIATE_TEST_SUITE_P(Lengths, PercentTable,
    ::testing::Values(PercentCase {"at_94", 94, 100, 94}, PercentCase {"at_96", 96, 100, 96},
        PercentCase {"just_below_all", 999, 1000, 99}, PercentCase {"all", 100, 100, 100},
        PercentCase {"total_0", 50, 0, 0}, PercentCase {"both_0", 0, 0, 0}, PercentCase {"negative_total", 5, -10, 0},
        PercentCase {"negative_done", -5, 100, 0}, PercentCase {"done_above_total", 150, 100, 100},
        PercentCase {"huge", std::numeric_limits<qint64>::max() - 1, std::numeric_limits<qint64>::max(), 99}),
    [](const ::testing::TestParamInfo<PercentCase>& param) { return param.param.name; });

TEST(Aria2Ratio, StaysBetweenZeroAndOne)
{
    // Clamped at both ends: 150 of 100 would be 1.5 and -1 of 100 would be -0.01.
    EXPECT_DOUBLE_EQ(aria2::ratioOf(150, 100), 1.0);
    EXPECT_DOUBLE_EQ(aria2::ratioOf(-1, 100), 0.0);
    EXPECT_DOUBLE_EQ(aria2::ratioOf(25, 100), 0.25);
}

// ---- links -----------------------------------------------------------------------------------

struct LinkCase {
    std::string name;
    QString link;
    // What classify must answer: plain and magnet links are sent on, refused ones are not.
    link_check::LinkKind kind;
};

class LinkTable : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTable, SendsOnlyLinksToHostsElsewhere)
{
    const QStringList device {QStringLiteral("192.168.1.20"), QStringLiteral("nas.local")};
    EXPECT_EQ(link_check::classify(GetParam().link, device), GetParam().kind);
}

// A BitTorrent info hash has 20 bytes: 40 hex digits, in either case, or 32 base32 characters at 5
// bits each. The magnet rows need these exact lengths, and one digit more makes 41 and is refused.
const QString hex40 = QStringLiteral("0123456789abcdef0123456789ABCDEF01234567");
const QString base32 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");

using link_check::LinkKind;
INSTANTIATE_TEST_SUITE_P(Links, LinkTable,
    ::testing::Values(LinkCase {"https", "https://mirror.example.org/ubuntu.iso", LinkKind::plain},
        LinkCase {"http_with_port", "http://files.example.org:8080/a.zip", LinkKind::plain},
        LinkCase {"ftp", "ftp://ftp.example.org/pub/a.tar.gz", LinkKind::plain},
        LinkCase {"magnet_in_an_https_path", "https://example.org/magnet/a.torrent", LinkKind::plain},
        LinkCase {"magnet_hex", "magnet:?xt=urn:btih:" + hex40 + "&dn=Album", LinkKind::magnet},
        LinkCase {"magnet_base32", "magnet:?dn=x&xt=urn:btih:" + base32, LinkKind::magnet},
        LinkCase {"magnet_short_btih", "magnet:?xt=urn:btih:abc123", LinkKind::refused},
        LinkCase {"magnet_long_btih", "magnet:?xt=urn:btih:" + hex40 + "0", LinkKind::refused},
        LinkCase {"magnet_without_btih", "magnet:?dn=Album", LinkKind::refused},
        LinkCase {"file_scheme", "file:///etc/passwd", LinkKind::refused},
        LinkCase {"javascript", "javascript:alert(1)", LinkKind::refused},
        LinkCase {"loopback", "http://127.0.0.1:8080/a.iso", LinkKind::refused},
        LinkCase {"loopback_elsewhere_in_8", "http://127.8.9.10/a.iso", LinkKind::refused},
        LinkCase {"loopback_short_form", "http://127.1/a.iso", LinkKind::refused},
        LinkCase {"loopback_v6", "http://[::1]/a.iso", LinkKind::refused},
        LinkCase {"loopback_mapped_v6", "http://[::ffff:127.0.0.1]/a.iso", LinkKind::refused},
        LinkCase {"localhost", "http://localhost/a.iso", LinkKind::refused},
        LinkCase {"below_localhost", "http://x.localhost./a.iso", LinkKind::refused},
        LinkCase {"unspecified", "http://0.0.0.0/a.iso", LinkKind::refused},
        LinkCase {"unspecified_v6", "http://[::]/a.iso", LinkKind::refused},
        LinkCase {"link_local", "http://169.254.1.1/latest/meta-data", LinkKind::refused},
        LinkCase {"link_local_v6", "http://[fe80::1]/a.iso", LinkKind::refused},
        LinkCase {"the_device", "http://192.168.1.20:5000/a.iso", LinkKind::refused},
        LinkCase {"the_device_by_name", "https://NAS.local/a.iso", LinkKind::refused},
        LinkCase {"carriage_return_inside", "https://example.org/a\r.iso", LinkKind::refused},
        LinkCase {"line_feed_inside", "https://example.org/a\n.iso", LinkKind::refused},
        LinkCase {"bell_inside", QStringLiteral("https://example.org/a\u0007.iso"), LinkKind::refused},
        LinkCase {"too_long", "https://example.org/" + QString(8 * 1024, QLatin1Char('a')), LinkKind::refused},
        LinkCase {"empty", "", LinkKind::refused}),
    [](const ::testing::TestParamInfo<LinkCase>& param) { return param.param.name; });

TEST(LinkSplit, EveryNonEmptyLineIsALink)
{
    const link_check::Links links = link_check::split(QStringLiteral("https://a.example/1.iso\r\n\n  https://b.example/2.iso  \r"
                                                                     "magnet:?xt=urn:btih:")
            + hex40 + QStringLiteral("\nfile:///x\n"),
        {});
    // The links come out trimmed and in the order of the text.
    EXPECT_EQ(links.plain, (QStringList {QStringLiteral("https://a.example/1.iso"), QStringLiteral("https://b.example/2.iso")}));
    EXPECT_EQ(links.magnets.size(), 1);
    // A refused link keeps its text instead of being dropped, so a caller can still show it.
    EXPECT_EQ(links.refused, QStringList {QStringLiteral("file:///x")});
    // Text of blanks and line ends alone has no links, not even refused ones.
    EXPECT_TRUE(link_check::split(QStringLiteral("\n \r\n"), {}).isEmpty());
}

// ---- names -----------------------------------------------------------------------------------

TEST(Aria2Names, CutAtThirtyWithTheWholeNameInTheTooltip)
{
    // One character over the limit, the shortest name that gets cut: 30 letters and three dots, 33
    // characters in all.
    const QString name31 = QString(31, QLatin1Char('n'));
    const Aria2Task torrent = taskOf(zhDir, {zhDir + "/x"}, name31);
    EXPECT_EQ(aria2::getName(torrent, false), QString(30, QLatin1Char('n')) + QStringLiteral("..."));
    // The second argument asks for the tooltip form, which keeps the whole 31.
    EXPECT_EQ(aria2::getName(torrent, true), name31);

    // Two files in one folder below the download folder are named after that folder, with the
    // files' extension added: Show and .mkv.
    EXPECT_EQ(aria2::getName(taskOf(zhDir, {zhDir + "/Show/e01.mkv", zhDir + "/Show/e02.mkv"}), false), QStringLiteral("Show.mkv"));
    // Named after the last file: never cut to thirty.
    const QString long45 = QString(45, QLatin1Char('f')) + QStringLiteral(".bin");
    // Neither file lies in a download folder, so the last one lends its own name, 49 characters
    // with ".bin".
    EXPECT_EQ(aria2::getName(taskOf(enDir, {"/elsewhere/a", "/elsewhere/" + long45}), false), long45);
    // A task without files or torrent name has an empty name, not a placeholder.
    EXPECT_EQ(aria2::getName(taskOf(enDir, {}), false), QString());
}

TEST(Aria2Names, HostileNamesAreBoundedAndShowTheirReorderingCharacters)
{
    // U+202E makes the text after it run right to left, so this name would appear on screen as
    // photoexe.jpg. Writing the character out as <U+202E> keeps the real ending visible.
    const Aria2Task bidi = taskOf(enDir, {enDir + "/x"}, QStringLiteral("photo\u202Egpj.exe"));
    EXPECT_EQ(aria2::getName(bidi, true), QStringLiteral("photo<U+202E>gpj.exe"));
    const Aria2Task huge = taskOf(enDir, {enDir + "/x"}, QString(10'000, QLatin1Char('z')));
    // 30 letters and the three dots; the line below shows that the tooltip is bounded as well, at
    // 500 and three.
    EXPECT_EQ(aria2::getName(huge, false).size(), 33);
    EXPECT_EQ(aria2::getName(huge, true).size(), 503);
    const Aria2Task hugeFile = taskOf(enDir, {"/elsewhere/" + QString(10'000, QLatin1Char('y'))});
    // Names taken from a file escape the cut at thirty but not the larger bound, so 10,000 letters
    // come back as 503 characters here too.
    EXPECT_EQ(aria2::getName(hugeFile, false).size(), 503);
}

TEST(Aria2States, FailedFinishedTasks)
{
    // taskOf sets the status to complete, so the first three checks depend on the lengths alone.
    Aria2Task task = taskOf(enDir, {enDir + "/a"});
    task.totalLength = 100;
    task.completedLength = 100;
    EXPECT_FALSE(aria2::isErrorStatus(task));
    task.completedLength = 50;
    // Complete with 50 of 100 bytes counts as failed, since the status is not believed without the
    // data.
    EXPECT_TRUE(aria2::isErrorStatus(task));
    // Equal lengths are not enough: 0 of 0 also counts as failed, because nothing was fetched.
    task.totalLength = 0;
    task.completedLength = 0;
    EXPECT_TRUE(aria2::isErrorStatus(task));
    task.status = QStringLiteral("error");
    EXPECT_TRUE(aria2::isErrorStatus(task));
    // The lengths are still 0 of 0, but a running task is not judged by them.
    task.status = QStringLiteral("active");
    EXPECT_FALSE(aria2::isErrorStatus(task));

    const auto& t = nas_file_manager::t();
    EXPECT_EQ(aria2::getStatusName(QStringLiteral("paused"), t), t.mine().paused());
    // A removed task shares its text with a resource error.
    EXPECT_EQ(aria2::getStatusName(QStringLiteral("removed"), t), t.mine().resourceError());
}

// ---- folders to open ---------------------------------------------------------------------------

struct FolderCase {
    std::string name;
    Aria2Task task;
    // nullopt when there is no folder to open, which differs from "/", the top of the user's
    // files.
    std::optional<QString> folder;
};

class FolderTable : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderTable, TakesDirAfterTheUserSegment)
{
    // The user id is passed separately because the task's dir is a path on the device, with mount
    // folders ahead of the user's segment.
    EXPECT_EQ(aria2::downloadFolderOf(GetParam().task, QStringLiteral("U1000")), GetParam().folder);
}

// A multi-file torrent adds its name to dir, as its files lie in a folder of that name; a
// single-file torrent does not. The id has to fill a whole segment, so U1000 is not found in
// U10001. The answer /Download/Show then comes from the file's path, as dir has no Show in it. A
// dir without the user, one that ends at the user's segment and one with ".." below it all fall
// back to "/".
INSTANTIATE_TEST_SUITE_P(Tasks, FolderTable,
    ::testing::Values(FolderCase {"multi_file_torrent", taskOf("/mnt/sata1/U1000/下载", {"/mnt/sata1/U1000/下载/Album/1.flac"}, "Album", "multi"), QStringLiteral("/下载/Album")},
        FolderCase {"single_file_torrent", taskOf("/mnt/sata1/U1000/Download", {"/mnt/sata1/U1000/Download/x.iso"}, "x.iso", "single"), QStringLiteral("/Download")},
        FolderCase {"plain_link", taskOf("/mnt/sata1/U1000/Download", {"/mnt/sata1/U1000/Download/x.iso"}), QStringLiteral("/Download")},
        FolderCase {"user_id_inside_another_segment", taskOf("/mnt/U10001/Download", {"/mnt/U10001/Download/Show/e.mkv"}), QStringLiteral("/Download/Show")},
        FolderCase {"dir_without_the_user", taskOf("/elsewhere", {"/elsewhere/a.iso"}), QStringLiteral("/")},
        FolderCase {"dir_is_the_home", taskOf("/mnt/U1000", {"/mnt/U1000/a.iso"}), QStringLiteral("/")},
        FolderCase {"dot_dot_below_the_home", taskOf("/mnt/U1000/../etc", {"/mnt/etc/a"}), QStringLiteral("/")},
        FolderCase {"no_files", taskOf("/mnt/U1000/Download", {}), std::nullopt}),
    [](const ::testing::TestParamInfo<FolderCase>& param) { return param.param.name; });

// ---- the lists of an answer ---------------------------------------------------------------------

Json itemOf(const std::string& gid, const std::string& status)
{
    // Lengths are strings because aria2 sends its numbers that way. Json::array is spelled out
    // since a single object in braces may be read as a copy of it, not as a list of one.
    return Json {{"gid", gid}, {"status", status}, {"dir", "/d/U1000/Download"}, {"totalLength", "100"},
        {"completedLength", "10"}, {"files", Json::array({Json {{"path", "/d/U1000/Download/" + gid}}})}};
}

TEST(Aria2Lists, SplitsAnAnswerByStatusAndGid)
{
    // Beyond the six known statuses the list holds an unknown one, a second entry with gid "a" and
    // two values that are no objects; none of these four may reach a list.
    Json list = Json::array({itemOf("a", "active"), itemOf("p", "paused"), itemOf("w", "waiting"), itemOf("c", "complete"),
        itemOf("e", "error"), itemOf("r", "removed"), itemOf("x", "unknown"), itemOf("a", "complete"), Json("not a task"), Json(5)});
    // The counts arrive as a numeric string, a number and a string that is no number; the last one
    // is read as 0.
    const SdkTotalList<SdkAria2ListItem> answer(
        Json {{"list", list}, {"result", Json {{"numActive", "1"}, {"numWaiting", 2}, {"numStoppedTotal", "x"}}}});
    // The limit lies far above the ten entries, so whatever is absent was left out for its status,
    // gid or type.
    const Aria2Lists lists = Aria2Lists::of(answer, 9999);
    const auto gids = [](const std::vector<Aria2Task>& tasks) {
        std::vector<std::string> out;
        for (const Aria2Task& task : tasks) {
            out.push_back(task.gid.toStdString());
        }
        return out;
    };
    // Paused and waiting tasks appear here and again in the waiting list. The lists keep the order
    // of the answer, and the first "a" wins over the later complete one.
    EXPECT_EQ(gids(lists.downloading), (std::vector<std::string> {"a", "p", "w"}));
    EXPECT_EQ(gids(lists.waiting), (std::vector<std::string> {"p", "w"}));
    // Finished tasks are turned round: c, e, r in the answer become r, e, c, so the last entry
    // stands first.
    EXPECT_EQ(gids(lists.completed), (std::vector<std::string> {"r", "e", "c"}));
    EXPECT_EQ(lists.numActive, 1);
    EXPECT_EQ(lists.numWaiting, 2);
    EXPECT_EQ(lists.numStoppedTotal, 0);
    EXPECT_EQ(lists.downloading.front().firstPath, QStringLiteral("/d/U1000/Download/a"));
}

TEST(Aria2Lists, AnEmptyAnswerEmptiesEveryListAndALongOneIsCut)
{
    // The answer has no "result" object either, and reading it must still work.
    const Aria2Lists empty = Aria2Lists::of(SdkTotalList<SdkAria2ListItem>(Json {{"list", Json::array()}}), 9999);
    EXPECT_TRUE(empty.downloading.empty() && empty.waiting.empty() && empty.completed.empty());

    Json list = Json::array();
    for (int i = 0; i < 30; ++i) {
        // Even numbers are active and odd ones complete, so each list would get 15 of the 30
        // entries.
        list.push_back(itemOf("t" + std::to_string(i), i % 2 == 0 ? "active" : "complete"));
    }
    const Aria2Lists cut = Aria2Lists::of(SdkTotalList<SdkAria2ListItem>(Json {{"list", list}}), 10);
    // The limit holds for each list, not for the answer: its first ten entries would have left
    // only five here and five among the completed.
    EXPECT_EQ(cut.downloading.size(), 10U);
    EXPECT_EQ(cut.completed.size(), 10U);
}

// ---- m3u8 rows -------------------------------------------------------------------------------

M3u8Task mergeOf(std::string status, QString dest = QStringLiteral("Download/a.mp4"))
{
    M3u8Task task;
    // The status is part of the source, so rows with different statuses have different sources.
    task.source = QStringLiteral("https://v.example/") + QString::fromStdString(status);
    task.dest = std::move(dest);
    task.status = QString::fromStdString(status);
    return task;
}

TEST(M3u8Lists, SplitsAnAnswerLastFirst)
{
    // The last row has an unknown status and belongs in neither list.
    const Json results = Json::array({Json {{"source", "1"}, {"dest", "Download/1"}, {"status", "start"}},
        Json {{"source", "2"}, {"dest", "Download/2"}, {"status", "done"}}, Json {{"source", "3"}, {"dest", "Download/3"}, {"status", "pending"}},
        Json {{"source", "4"}, {"dest", "Download/4"}, {"status", "error"}}, Json {{"source", "5"}, {"dest", "Download/5"}, {"status", "odd"}}});
    const M3u8Lists lists = M3u8Lists::of(SdkM3u8Item::getResultsList(results), 9999);
    // ASSERT rather than EXPECT, because the indexed reads below would run past the end of a
    // shorter list.
    ASSERT_EQ(lists.active.size(), 2U);
    // Start and pending are active, done and error completed, and both lists run backwards through
    // the answer: 3 before 1, 4 before 2.
    EXPECT_EQ(lists.active[0].source, QStringLiteral("3"));
    EXPECT_EQ(lists.active[1].source, QStringLiteral("1"));
    ASSERT_EQ(lists.completed.size(), 2U);
    EXPECT_EQ(lists.completed[0].source, QStringLiteral("4"));
    EXPECT_EQ(lists.completed[1].source, QStringLiteral("2"));
}

struct DurationCase {
    std::string name;
    // May be negative; -1 stands for a missing duration.
    qint64 seconds;
    QString text;
};

class DurationTable : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationTable, ReadsHoursMinutesSeconds)
{
    EXPECT_EQ(m3u8::getDuration(GetParam().seconds), GetParam().text);
}

// 3725 is 1 * 3600 + 2 * 60 + 5, hence 01:02:05. Hours have at least two digits and do not roll
// over into days. 2^40 seconds need more than 32 bits: they make 305419896 hours with 2176 seconds
// left, which are 36 minutes and 16 seconds. Anything below zero reads as no time at all.
INSTANTIATE_TEST_SUITE_P(Durations, DurationTable,
    ::testing::Values(DurationCase {"an_hour_and_more", 3725, "01:02:05"}, DurationCase {"missing", -1, "00:00:00"},
        DurationCase {"negative", -5, "00:00:00"}, DurationCase {"a_hundred_hours", 360000, "100:00:00"},
        DurationCase {"two_to_the_40", qint64 {1} << 40, "305419896:36:16"}),
    [](const ::testing::TestParamInfo<DurationCase>& param) { return param.param.name; });

TEST(M3u8Rows, ProgressSpeedAndName)
{
    M3u8Task task = mergeOf("start");
    task.hadcount = 50;
    task.totalcount = 200;
    EXPECT_EQ(m3u8::percentOf(task), 25);
    EXPECT_DOUBLE_EQ(m3u8::ratioOf(task), 0.25);
    // 199 of 200 is 99.5 and is cut to 99, as in the aria2 percentages.
    task.hadcount = 199;
    EXPECT_EQ(m3u8::percentOf(task), 99);
    task.hadcount = 0;
    EXPECT_EQ(m3u8::percentOf(task), 0);
    // More parts than the total would give 2.5, so the ratio is held at 1.0.
    task.hadcount = 500;
    EXPECT_DOUBLE_EQ(m3u8::ratioOf(task), 1.0);

    // The rate is in bits and the text in bytes: 8000 / 8 is 1000 B/s.
    task.bitrate = 8000;
    EXPECT_EQ(m3u8::getDownloadSpeed(task), QStringLiteral("1000 B/s"));
    // A negative rate and, below, an absent one both read as no speed, with KB/s as the unit.
    task.bitrate = -8;
    EXPECT_EQ(m3u8::getDownloadSpeed(task), QStringLiteral("0 KB/s"));
    task.bitrate.reset();
    EXPECT_EQ(m3u8::getDownloadSpeed(task), QStringLiteral("0 KB/s"));
    // A stopped task shows no speed even though its last bitrate is still set.
    M3u8Task stopped = mergeOf("stop");
    stopped.bitrate = 8000;
    EXPECT_EQ(m3u8::getDownloadSpeed(stopped), QStringLiteral("0 KB/s"));

    // The name is the last segment of dest with its percent-encoding undone.
    EXPECT_EQ(m3u8::getName(mergeOf("done", QStringLiteral("Download/My%20Clip.mp4")), false), QStringLiteral("My Clip.mp4"));
    // These names are cut at forty, not at the thirty of the aria2 names; the tooltip form again
    // keeps all 41.
    const QString name41 = QString(41, QLatin1Char('v'));
    EXPECT_EQ(m3u8::getName(mergeOf("done", QStringLiteral("Download/") + name41), false), QString(40, QLatin1Char('v')) + "...");
    EXPECT_EQ(m3u8::getName(mergeOf("done", QStringLiteral("Download/") + name41), true), name41);
    // The file name is dropped, the rest decoded and a leading slash added, the same form that
    // removablePath gives.
    EXPECT_EQ(m3u8::folderOf(QStringLiteral("Download/a.mp4")), QStringLiteral("/Download"));
    EXPECT_EQ(m3u8::folderOf(QStringLiteral("%E4%B8%8B%E8%BD%BD/a.mp4")), QStringLiteral("/下载"));
    // An unknown status gives empty text, not the raw word from the answer.
    EXPECT_EQ(m3u8::getStatusName(QStringLiteral("odd"), nas_file_manager::t()), QString());
}

} // namespace

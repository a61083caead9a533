/*
 * Fills a temporary folder with small files and checks how the photo library lists them, pairs
 * pictures with videos, looks up single assets and reports changes. Listing and look-up are tested
 * directly on the files, with parameter tables for pairing and for links. The change tests run the
 * Qt event loop themselves until a condition holds or a deadline passes, because watching and
 * walking make progress only while events are processed. They wait for the watches to be in place
 * before they write the files that should be noticed.
 */
#include "nas_sdk/photo_library/folder_photo_library.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <ostream>

namespace {

class FolderPhotoLibraryTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running with no folder to work in.
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    void write(const QString& relative, const QByteArray& content = "x")
    {
        const QString path = root.filePath(relative);
        // QFile does not create missing folders, so the parents are made first.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when it goes out of scope, so the content is on disk when the helper
        // returns.
        file.write(content);
    }

    std::vector<PhotoAsset> scan() const { return FolderPhotoLibrary::scan(root.path()); }

    QTemporaryDir root;
};

// ids and live run in parallel and need the same length, because the test reads both with one
// index.
struct PairingCase {
    const char* name;
    std::vector<QString> files;
    std::vector<QString> ids;   // the assets, in order
    std::vector<bool> live;     // per asset
};

// The case's name where the test's name shows its parameter.
void PrintTo(const PairingCase& c, std::ostream* out)
{
    *out << c.name;
}

// The base is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class FolderPhotoLibraryPairingTest : public FolderPhotoLibraryTest, public ::testing::WithParamInterface<PairingCase> { };

TEST_P(FolderPhotoLibraryPairingTest, ALivePhotoNeedsBothFiles)
{
    for (const QString& file : GetParam().files) {
        write(file);
    }
    const std::vector<PhotoAsset> assets = scan();
    // Fatal, because the loop below indexes the expected lists by the number of assets found.
    ASSERT_EQ(assets.size(), GetParam().ids.size());
    for (std::size_t i = 0; i < assets.size(); ++i) {
        SCOPED_TRACE(assets[i].id.toStdString());
        EXPECT_EQ(assets[i].id, GetParam().ids[i]);
        EXPECT_EQ(assets[i].isLivePhoto(), GetParam().live[i]);
        // The video path is filled in for a live photo and empty otherwise, so the two can never
        // disagree.
        EXPECT_EQ(assets[i].liveVideo.isEmpty(), !GetParam().live[i]);
    }
}

// A pair becomes one asset under the picture's name, and its video is no longer listed separately.
// Sharing a base name is not enough: x/a.jpg and y/a.mov stay two plain assets. The files hold
// just "x", so the name alone decides what counts as media.
INSTANTIATE_TEST_SUITE_P(Cases, FolderPhotoLibraryPairingTest,
    ::testing::Values(PairingCase {"picture_only", {"a.jpg"}, {"a.jpg"}, {false}},
        PairingCase {"video_only", {"a.mov"}, {"a.mov"}, {false}},
        PairingCase {"picture_and_video", {"a.jpg", "a.mov"}, {"a.jpg"}, {true}},
        PairingCase {"other_base_names", {"a.jpg", "b.mov"}, {"a.jpg", "b.mov"}, {false, false}},
        PairingCase {"pair_in_another_folder", {"x/a.jpg", "y/a.mov"}, {"x/a.jpg", "y/a.mov"}, {false, false}},
        PairingCase {"not_media_and_hidden", {"notes.txt", ".hidden.jpg", "b.png"}, {"b.png"}, {false}}),
    [](const ::testing::TestParamInfo<PairingCase>& param) { return std::string(param.param.name); });

TEST_F(FolderPhotoLibraryTest, AssetsCarryTheirFolderTitleSizeAndModificationTime)
{
    write(QStringLiteral("Trip/Day 1/beach.png"), "12345");
    const std::vector<PhotoAsset> assets = scan();
    ASSERT_EQ(assets.size(), 1u);
    const PhotoAsset& asset = assets.front();
    EXPECT_EQ(asset.id, QStringLiteral("Trip/Day 1/beach.png"));
    EXPECT_EQ(asset.title, QStringLiteral("beach.png"));
    // Holds the folder without the file name and keeps the closing slash.
    EXPECT_EQ(asset.relativePath, QStringLiteral("Trip/Day 1/"));
    EXPECT_EQ(asset.size, 5);
    EXPECT_EQ(asset.kind, PhotoAsset::Kind::image);
    // Compared with the time the file system stored, so its precision does not matter.
    EXPECT_EQ(asset.createTime, QFileInfo(root.filePath(QStringLiteral("Trip/Day 1/beach.png"))).lastModified());
}

TEST_F(FolderPhotoLibraryTest, LookUpFindsTheAssetAndItsVideoAndRefusesPathsOutside)
{
    write(QStringLiteral("a.jpg"));
    write(QStringLiteral("a.mov"));
    const FolderPhotoLibrary library(root.path());
    const std::optional<PhotoAsset> found = library.asset(QStringLiteral("a.jpg"));
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->isLivePhoto());
    EXPECT_EQ(found->liveVideo, root.filePath(QStringLiteral("a.mov")));
    // "x/../a.jpg" would lead to the existing a.jpg if it were tidied up first, so its refusal
    // shows that an id has to be in plain form already.
    for (const QString& id : {QStringLiteral("../a.jpg"), QStringLiteral("/etc/passwd"), QStringLiteral("x/../a.jpg"),
             QStringLiteral("missing.jpg"), QString()}) {
        EXPECT_FALSE(library.asset(id).has_value()) << id.toStdString();
    }
}

// The id is relative to the library root, and found tells whether the look-up may return an asset
// for it.
struct LookUpCase {
    const char* name;
    const char* id;
    bool found;
};

void PrintTo(const LookUpCase& c, std::ostream* out)
{
    *out << c.name;
}

class FolderPhotoLibraryLookUpTest : public FolderPhotoLibraryTest, public ::testing::WithParamInterface<LookUpCase> {
protected:
    // Pictures outside the library, and links to them from inside it.
    void SetUp() override
    {
        // Creates and checks the library root, which the files and links below need.
        FolderPhotoLibraryTest::SetUp();
        ASSERT_TRUE(outside.isValid());
        // The links need real pictures as targets. If they were missing, the look-ups would fail
        // for that reason and say nothing about links.
        for (const char* name : {"secret.jpg", "deeper/secret.jpg"}) {
            const QString path = outside.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            // The write() helper works only below the library root, so these files are written by
            // hand.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("outside");
        }
        write(QStringLiteral("sub/own.jpg"));
        // An ordinary picture name, so only the hidden folder can be the reason for refusing it.
        write(QStringLiteral(".hidden/own.jpg"));
        // The folder link appears at the top and again one level down, because a link may sit at
        // any part of the path, not just the first.
        ASSERT_TRUE(QFile::link(outside.path(), root.filePath(QStringLiteral("linked"))));
        ASSERT_TRUE(QFile::link(outside.path(), root.filePath(QStringLiteral("sub/linked"))));
        ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.jpg")), root.filePath(QStringLiteral("sub/file-link.jpg"))));
    }

    // A separate temporary folder, so its files can be reached from the library only through the
    // links.
    QTemporaryDir outside;
};

TEST_P(FolderPhotoLibraryLookUpTest, LooksUpThroughRealFoldersOnly)
{
    const FolderPhotoLibrary library(root.path());
    const std::optional<PhotoAsset> asset = library.asset(QString::fromLatin1(GetParam().id));
    EXPECT_EQ(asset.has_value(), GetParam().found);
    if (asset) {
        // The asset carries the path below the library root, built from the id as it was given.
        EXPECT_EQ(asset->file, root.filePath(QString::fromLatin1(GetParam().id)));
    }
}

// own_file is the control that shows look-up in a subfolder works at all. In the link rows the
// target exists, so the refusal comes from the link, and a_folder exists but is not a file.
INSTANTIATE_TEST_SUITE_P(Cases, FolderPhotoLibraryLookUpTest,
    ::testing::Values(LookUpCase {"own_file", "sub/own.jpg", true},
        LookUpCase {"folder_link", "linked/secret.jpg", false},
        LookUpCase {"folder_link_below", "sub/linked/secret.jpg", false},
        LookUpCase {"folder_link_deeper", "linked/deeper/secret.jpg", false},
        LookUpCase {"file_link", "sub/file-link.jpg", false},
        LookUpCase {"hidden_folder", ".hidden/own.jpg", false},
        LookUpCase {"a_folder", "sub", false}),
    [](const ::testing::TestParamInfo<LookUpCase>& param) { return std::string(param.param.name); });

TEST_F(FolderPhotoLibraryTest, ListingRunsOffTheCallingThread)
{
    write(QStringLiteral("a.jpg"));
    const FolderPhotoLibrary library(root.path());
    QFuture<std::vector<PhotoAsset>> listing = library.listAssets();
    // Blocks this thread without running its event loop. A listing that needed this thread to make
    // progress would never finish here.
    listing.waitForFinished();
    ASSERT_EQ(listing.result().size(), 1u);
}

TEST_F(FolderPhotoLibraryTest, ANewFileInASubfolderIsReported)
{
    write(QStringLiteral("sub/a.jpg"));
    FolderPhotoLibrary library(root.path());
    int changes = 0;
    QObject::connect(&library, &PhotoLibrary::changed, [&changes] { ++changes; });
    library.startChangeNotify();
    // One deadline for the whole test, shared by all the waits below, not 20 s for each.
    const QDeadlineTimer safety(std::chrono::seconds(20));
    const auto runUntil = [&safety](const std::function<bool()>& done) {
        while (!done() && !safety.hasExpired()) {
            // Sleeps until an event arrives, for at most 20 ms, so the condition is checked
            // regularly without spinning.
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        }
        // Asked once more, so a condition met just as the time ran out still counts.
        return done();
    };
    // The root and sub make two. Writing b.jpg before both are watched could let the change go
    // unnoticed.
    ASSERT_TRUE(runUntil([&] { return library.watchedFolders() == 2; }));
    write(QStringLiteral("sub/b.jpg"));
    ASSERT_TRUE(runUntil([&] { return changes > 0; }));

    // A new subfolder is watched in its turn.
    write(QStringLiteral("sub/deeper/c.jpg"));
    // The root, sub and sub/deeper. Only from here on can a file in the deepest folder be noticed.
    ASSERT_TRUE(runUntil([&] { return library.watchedFolders() == 3; }));
    // Earlier reports are already counted, so the last check needs a rise, not just a number above
    // zero.
    const int before = changes;
    write(QStringLiteral("sub/deeper/d.jpg"));
    EXPECT_TRUE(runUntil([&] { return changes > before; }));
}

TEST_F(FolderPhotoLibraryTest, ManyChangeNoticesAtOnceGiveOneMoreWalkAndReport)
{
    constexpr int folders = 40;
    for (int index = 0; index < folders; ++index) {
        write(QStringLiteral("f%1/first.jpg").arg(index));
    }
    FolderPhotoLibrary library(root.path());
    int changes = 0;
    QObject::connect(&library, &PhotoLibrary::changed, [&changes] { ++changes; });
    library.startChangeNotify();
    const QDeadlineTimer safety(std::chrono::seconds(20));
    const auto runUntil = [&safety](const std::function<bool()>& done) {
        while (!done() && !safety.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        }
        return done();
    };
    // The 40 folders and the root. Waiting for the walk to end as well keeps the first walk from
    // mixing with the one under test.
    ASSERT_TRUE(runUntil([&] { return library.watchedFolders() == folders + 1 && !library.isWalking(); }));

    // A new file in every folder before the loop runs: one notice per folder waits.
    for (int index = 0; index < folders; ++index) {
        // No events are processed in this loop, so the notices pile up and arrive together.
        write(QStringLiteral("f%1/second.jpg").arg(index));
    }
    ASSERT_TRUE(runUntil([&] { return changes > 0 && !library.isWalking(); }));
    // A further walk may be queued but not yet started, and isWalking() would miss it. These turns
    // give it the chance to begin before the count is judged.
    for (int turn = 0; turn < 10; ++turn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_TRUE(runUntil([&] { return !library.isWalking(); }));
    EXPECT_GE(changes, 1);
    // Allows one walk for the first notice and one more for those that came in during it, far from
    // one for each of the 40 folders.
    EXPECT_LE(changes, 2);
}

} // namespace

/*
 * Checks on real files in a temporary tree which entries cleanLogTree and pruneStartFolders delete
 * and which they leave. Cleaning goes by the age and name of a file and by whether a folder is
 * empty; pruning goes by the time inside a folder's UUID and keeps a given number of each kind.
 * Each test builds its tree, runs one of the two functions and then looks at the disk. Where age
 * matters, a file is aged after it is written, since writing sets its time to now.
 */
#include "log_test_support.h"

#include "nas_sdk/log/log_cleaner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using log_test::ageFile;
using log_test::days;
using log_test::writeFile;

class LogCleanerTest : public log_test::TemporaryLogRoot {
protected:
    QString inTree(const char* relative) const { return QDir(treePath()).filePath(QString::fromUtf8(relative)); }

    // Runs one uncancelled pass with the present time as reference. ageFile counts back from the
    // same real clock, so a fixed date here would no longer match the ages in the tests.
    void clean() const
    {
        const std::atomic_bool cancelled {false};
        cleanLogTree(treePath(), QDateTime::currentDateTime(), cancelled);
    }
};

TEST_F(LogCleanerTest, DeletesOldLogFilesAndEmptyFoldersOnly)
{
    struct Entry {
        const char* path;
        int ageInDays;
        bool kept;
    };
    // The ages lie on both sides of the limit: 6 days is kept, 8 days is deleted. The two old and
    // one newer file in Upload1 show that each file is judged by itself, not the folder as a
    // whole.
    const Entry files[] = {
        {"Upload1/latest.log", 8, false},
        {"Upload1/2026-01-02-03-04-05-006.log", 8, false},
        {"Upload1/2026-01-02-03-04-05-007.log", 6, true},
        {"database/latest.log", 6, true},
        {"database/notes.txt", 30, true}, // not a file of the logger
        {"database/deep/er/latest.log", 30, false},
    };
    for (const Entry& file : files) {
        writeFile(inTree(file.path), "line\n");
        ageFile(inTree(file.path), days(file.ageInDays));
    }
    // Holds nothing before the run, so the first pass already removes it, unlike database/deep/er,
    // which still has a file when that pass starts.
    QDir().mkpath(inTree("emptyWorker"));

    clean();

    for (const Entry& file : files) {
        EXPECT_EQ(QFileInfo::exists(inTree(file.path)), file.kept) << file.path;
    }
    EXPECT_FALSE(QFileInfo::exists(inTree("emptyWorker")));
    EXPECT_TRUE(QFileInfo(inTree("database/deep/er")).isDir()) << "emptied by this run, deleted at the next";

    clean();
    EXPECT_FALSE(QFileInfo::exists(inTree("database/deep/er")));
}

TEST_F(LogCleanerTest, SymbolicLinksAreNeitherFollowedNorDeleted)
{
    const QString outside = root.filePath(QStringLiteral("outside"));
    const QString outsideFile = QDir(outside).filePath(QStringLiteral("latest.log"));
    writeFile(outsideFile, "not ours\n");
    ageFile(outsideFile, days(8));
    QDir().mkpath(inTree("worker"));
    // The link leads to an 8-day-old latest.log and the next one to its folder, so a pass that
    // followed either would find something to delete outside the tree.
    ASSERT_TRUE(QFile::link(outsideFile, inTree("worker/latest.log")));
    ASSERT_TRUE(QFile::link(outside, inTree("linkedFolder")));
    const QString danglingTarget = root.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QFile::link(danglingTarget, inTree("dangling.log")));

    clean();

    // isSymLink looks at the link itself. QFileInfo::exists follows it and would return false for
    // dangling.log even while the link is still there.
    EXPECT_TRUE(QFileInfo(inTree("worker/latest.log")).isSymLink());
    EXPECT_TRUE(QFileInfo(inTree("linkedFolder")).isSymLink());
    EXPECT_TRUE(QFileInfo(inTree("dangling.log")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outsideFile));
}

TEST_F(LogCleanerTest, TreeThatIsALinkIsLeftAlone)
{
    const QString outside = root.filePath(QStringLiteral("outside"));
    const QString outsideFile = QDir(outside).filePath(QStringLiteral("w/latest.log"));
    writeFile(outsideFile, "not ours\n");
    ageFile(outsideFile, days(8));
    // Only the parent is made, because the path of the tree must still be free for the link.
    QDir().mkpath(root.filePath(QStringLiteral("log")));
    ASSERT_TRUE(QFile::link(outside, treePath()));

    clean();

    EXPECT_TRUE(QFileInfo::exists(outsideFile));
}

TEST_F(LogCleanerTest, CancelledCleaningDeletesNothing)
{
    writeFile(inTree("w/latest.log"), "line\n");
    ageFile(inTree("w/latest.log"), days(8));
    // Set before the call, so a file that an ordinary pass would delete has to survive.
    const std::atomic_bool cancelled {true};
    cleanLogTree(treePath(), QDateTime::currentDateTime(), cancelled);
    EXPECT_TRUE(QFileInfo::exists(inTree("w/latest.log")));
}

TEST_F(LogCleanerTest, PruningKeepsTheNewestStartFoldersOfEachKindAndOnlyWhatTheLoggerWrote)
{
    // Time-based UUIDs whose times grow with the last digit of their first group.
    const auto uuidAt = [](int time) {
        // The digit goes into the low part of the timestamp, and the 1 that opens the third group
        // marks the time-based version. uuidAt(3) gives 00000003-0000-1000-8000-000000000000.
        return QStringLiteral("0000000%1-0000-1000-8000-000000000000").arg(time);
    };
    QStringList uiFolders;
    QStringList bareFolders;
    for (int time = 1; time <= 7; ++time) {
        uiFolders << QStringLiteral("ui-") + uuidAt(time);
        bareFolders << uuidAt(time);
    }
    for (const QString& folder : uiFolders + bareFolders) {
        writeFile(QDir(treePath()).filePath(folder + QStringLiteral("/latest.log")), "line\n");
    }
    writeFile(inTree("ui-00000001-0000-1000-8000-000000000000/notes.txt"), "not the logger's\n");
    writeFile(inTree("database/latest.log"), "named\n");
    writeFile(inTree("ui-not-a-uuid/latest.log"), "kept\n");
    writeFile(inTree("ui-00000002-0000-4000-8000-000000000000/latest.log"), "a random UUID\n");

    const std::atomic_bool cancelled {false};
    pruneStartFolders(treePath(), 3, cancelled);

    for (int time = 1; time <= 7; ++time) {
        // Seven folders of a kind with three to keep leaves times 5, 6 and 7. The two kinds are
        // counted apart. The ui folder of time 1 loses its log but stays, because notes.txt keeps
        // it from being empty.
        const bool kept = time > 4;
        EXPECT_EQ(QFileInfo::exists(QDir(treePath()).filePath(uiFolders[time - 1])), kept || time == 1) << time;
        EXPECT_EQ(QFileInfo::exists(QDir(treePath()).filePath(bareFolders[time - 1])), kept) << time;
    }
    EXPECT_FALSE(QFileInfo::exists(inTree("ui-00000001-0000-1000-8000-000000000000/latest.log")));
    EXPECT_TRUE(QFileInfo::exists(inTree("ui-00000001-0000-1000-8000-000000000000/notes.txt")));
    EXPECT_TRUE(QFileInfo::exists(inTree("database/latest.log")));
    EXPECT_TRUE(QFileInfo::exists(inTree("ui-not-a-uuid/latest.log")));
    EXPECT_TRUE(QFileInfo::exists(inTree("ui-00000002-0000-4000-8000-000000000000/latest.log")));
}

TEST_F(LogCleanerTest, PruningFollowsNoLinkedFolder)
{
    const QString outside = root.filePath(QStringLiteral("outside"));
    writeFile(QDir(outside).filePath(QStringLiteral("latest.log")), "not ours\n");
    for (int time = 1; time <= 3; ++time) {
        // time + 1 gives the real folders times 2 to 4 and leaves 1, the oldest, for the link.
        // With one folder to keep, 4 stays and 3 goes, and the link would be due next by its name.
        writeFile(QDir(treePath()).filePath(QStringLiteral("ui-0000000%1-0000-1000-8000-000000000000/latest.log").arg(time + 1)), "x\n");
    }
    ASSERT_TRUE(QFile::link(outside, inTree("ui-00000001-0000-1000-8000-000000000000")));

    const std::atomic_bool cancelled {false};
    pruneStartFolders(treePath(), 1, cancelled);

    EXPECT_TRUE(QFileInfo(inTree("ui-00000001-0000-1000-8000-000000000000")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(QDir(outside).filePath(QStringLiteral("latest.log"))));
    EXPECT_TRUE(QFileInfo::exists(inTree("ui-00000004-0000-1000-8000-000000000000")));
    EXPECT_FALSE(QFileInfo::exists(inTree("ui-00000003-0000-1000-8000-000000000000")));
}

} // namespace

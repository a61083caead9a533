/*
 * Drives LogFileOutput with a hand-moved clock and reads the files it leaves on disk. Lines pass
 * from add into a buffer, and from there into latest.log at a severe message, a full buffer, a
 * two-second tick or the end of the output. A separate check every sixty seconds renames a file
 * that has grown too large. An output is started before lines are added, and time moves only
 * through advance, so the tests can stop one millisecond short of a limit.
 */
#include "log_test_support.h"

#include "nas_sdk/log/log_file_output.h"
#include "nas_sdk/log/log_folder.h"
#include "tests/support/manual_clock.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <gtest/gtest.h>

namespace {

using log_test::readLines;
using namespace std::chrono_literals;

class LogFileOutputTest : public log_test::TemporaryLogRoot {
protected:
    // The odd 123 ms show up in the name of a rotated file, which proves that milliseconds are
    // carried over.
    ManualClock clock {QDateTime(QDate(2026, 12, 21), QTime(8, 0, 0, 123))};

    QString folder() const { return workerFolder(QStringLiteral("worker")); }
    QString latest() const { return latestOf(QStringLiteral("worker")); }
};

TEST_F(LogFileOutputTest, WarningsAndWorseAreWrittenAtOnceOthersAtTheTwoSecondTick)
{
    LogFileOutput output(folder(), clock);
    output.start();
    output.add(LogLevel::info, QStringLiteral("info"));
    output.add(LogLevel::debug, QStringLiteral("debug"));
    clock.advance(1999ms);
    EXPECT_EQ(readLines(latest()), QStringList());
    clock.advance(1ms);
    EXPECT_EQ(readLines(latest()), (QStringList {QStringLiteral("info"), QStringLiteral("debug")}));

    for (const LogLevel level : {LogLevel::warning, LogLevel::error, LogLevel::fatal}) {
        output.add(LogLevel::info, QStringLiteral("before"));
        output.add(level, QStringLiteral("severe"));
        // mid(2) skips the info and debug lines of the first part. The severe line must come last,
        // behind the buffered one that it takes along to the file.
        EXPECT_EQ(readLines(latest()).mid(2).last(), QStringLiteral("severe"));
        EXPECT_EQ(output.bufferedMessages(), 0U);
    }
    // Two lines from the tick and two from each of the three severe levels: 2 + 3 * 2 = 8.
    EXPECT_EQ(readLines(latest()).size(), 8);
}

TEST_F(LogFileOutputTest, BufferIsWrittenWhenItAlreadyHolds2000Messages)
{
    LogFileOutput output(folder(), clock);
    output.start();
    // Fills the buffer exactly to its limit, which alone writes nothing. The next add finds 2000
    // lines waiting and writes them together with its own, hence 2001.
    for (std::size_t i = 0; i < LogFileOutput::maxBufferedMessages; ++i) {
        output.add(LogLevel::info, QStringLiteral("line"));
    }
    EXPECT_EQ(readLines(latest()), QStringList());
    output.add(LogLevel::info, QStringLiteral("one more"));
    EXPECT_EQ(readLines(latest()).size(), 2001);
}

TEST_F(LogFileOutputTest, AppendsToTheExistingFileAsUtf8)
{
    log_test::writeFile(latest(), "earlier run\n");
    {
        // The inner scope ends the output before the file is read. No tick comes, so the info line
        // reaches the file only through the destructor.
        LogFileOutput output(folder(), clock);
        output.start();
        output.add(LogLevel::info, QStringLiteral("文件 ✓"));
    }
    EXPECT_EQ(log_test::readAll(latest()), QByteArray("earlier run\n") + QStringLiteral("文件 ✓\n").toUtf8());
}

TEST_F(LogFileOutputTest, FileRemovedUnderTheOutputIsCreatedAgain)
{
    LogFileOutput output(folder(), clock);
    output.start();
    // Succeeds only if start has already created the file, so the error below meets an output
    // whose file vanished while in use.
    ASSERT_TRUE(QFile::remove(latest()));
    output.add(LogLevel::error, QStringLiteral("still written"));
    EXPECT_EQ(readLines(latest()), QStringList {QStringLiteral("still written")});
}

TEST_F(LogFileOutputTest, SixtySecondCheckRotatesOnlyAFileLargerThan1MiB)
{
    struct Case {
        qint64 size;
        bool rotated;
    };
    // The limit itself, 1024 * 1024 = 1,048,576 bytes, still stays; one byte more is rotated.
    for (const Case& sizeCase : {Case {1'048'576, false}, Case {1'048'577, true}}) {
        SCOPED_TRACE(sizeCase.size);
        QDir(folder()).removeRecursively();
        log_test::writeFile(latest(), QByteArray(sizeCase.size, 'x'));

        // A new clock for each size, so that both cases begin at 08:00:00.123 and have their check
        // 60,000 ms later.
        ManualClock sizeClock {QDateTime(QDate(2026, 12, 21), QTime(8, 0, 0, 123))};
        LogFileOutput output(folder(), sizeClock);
        output.start();
        sizeClock.advance(59'999ms);
        EXPECT_EQ(QFileInfo(latest()).size(), sizeCase.size) << "not before the check";
        sizeClock.advance(1ms);
        output.add(LogLevel::error, QStringLiteral("after the check"));

        EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), sizeCase.rotated ? 2 : 1);
        if (!sizeCase.rotated) {
            // "after the check" has 15 characters and a line feed, so 16 bytes are appended to the
            // unrotated file.
            EXPECT_EQ(QFileInfo(latest()).size(), sizeCase.size + 16);
            continue;
        }
        // Named after the local time of the check.
        EXPECT_EQ(QFileInfo(QDir(folder()).filePath(QStringLiteral("2026-12-21-08-01-00-123.log"))).size(), sizeCase.size);
        EXPECT_EQ(readLines(latest()), QStringList {QStringLiteral("after the check")});
    }
}

} // namespace

namespace {

TEST_F(LogFileOutputTest, FoldersItCreatesAreReadableByTheOwnerOnly)
{
    LogFileOutput output(folder(), clock);
    output.start();
    constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // The path ending in ".." is the parent of the tree. cleanPath resolves it by text, so the
    // parent, the tree and the worker folder are all checked.
    for (const QString& created : {QDir(treePath()).filePath(QStringLiteral("..")), treePath(), folder()}) {
        const QFileInfo info(QDir::cleanPath(created));
        ASSERT_TRUE(info.isDir()) << created.toStdString();
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                            | QFile::WriteOther | QFile::ExeOther;
        // Masking leaves only the group and other bits, of which none may be set; the next check
        // requires all three owner bits.
        EXPECT_EQ(info.permissions() & others, QFile::Permissions()) << created.toStdString();
        EXPECT_EQ(info.permissions() & ownerOnly, ownerOnly) << created.toStdString();
    }
}

} // namespace

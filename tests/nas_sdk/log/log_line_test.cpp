#include "nas_sdk/log/log_folder.h"
#include "nas_sdk/log/log_line.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

namespace {

const QDateTime sampleTime(QDate(2026, 12, 21), QTime(8, 0, 0, 123));

TEST(LogLineTest, LabelTimeAndText)
{
    struct Case {
        LogLevel level;
        const char* line;
    };
    const Case cases[] = {
        {LogLevel::trace, "[T] TIME: 2026-12-21T08:00:00.123 text"},
        {LogLevel::debug, "[D] TIME: 2026-12-21T08:00:00.123 text"},
        {LogLevel::info, "[I] TIME: 2026-12-21T08:00:00.123 text"},
        {LogLevel::warning, "[W] TIME: 2026-12-21T08:00:00.123 text"},
        {LogLevel::error, "[E] TIME: 2026-12-21T08:00:00.123 text"},
        {LogLevel::fatal, "[FATAL] TIME: 2026-12-21T08:00:00.123 text"},
    };
    for (const Case& lineCase : cases) {
        EXPECT_EQ(formatLogLine(LogMsg {lineCase.level, "text", sampleTime}), QString::fromUtf8(lineCase.line));
    }
}

TEST(LogLineTest, ReorderingCharactersOfANameAreWrittenOut)
{
    const QString line = formatLogLine(LogMsg {LogLevel::info, QString::fromUtf16(u"file \u202Etxt.exe"), sampleTime});
    EXPECT_EQ(line, QStringLiteral("[I] TIME: 2026-12-21T08:00:00.123 file <U+202E>txt.exe"));
}

TEST(LogLineTest, WorkerFolderNames)
{
    struct Case {
        const char* workerName;
        const char* folderName;
    };
    const Case cases[] = {
        {"Upload:1", "Upload1"},
        {"a/b\\c:d*e?f\"g<h>i|j", "abcdefghij"},
        {"line\nfeed\t", "linefeed"},
        {"server manager", "server manager"},
        {"..", ""},
        {"/.:.", ""},
        {"::", ""},
        {"", ""},
    };
    for (const Case& nameCase : cases) {
        EXPECT_EQ(logFolderNameOf(QString::fromUtf8(nameCase.workerName)), QString::fromUtf8(nameCase.folderName)) << nameCase.workerName;
    }
}

TEST(LogLineTest, RotatedNamesAreTheLocalDateAndTime)
{
    EXPECT_EQ(rotatedLogFileName(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6))), QStringLiteral("2026-01-02-03-04-05-006.log"));
    EXPECT_TRUE(isLogFileName(QStringLiteral("2026-01-02-03-04-05-006.log")));
    EXPECT_TRUE(isLogFileName(QStringLiteral("latest.log")));
    for (const char* other : {"notes.txt", "latest.log.bak", "2026-01-02.log", "x2026-01-02-03-04-05-006.log", "Latest.log"}) {
        EXPECT_FALSE(isLogFileName(QString::fromUtf8(other))) << other;
    }
}

} // namespace

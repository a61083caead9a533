/*
 * Compares the text form of log lines, JSON messages, worker folder names and rotated file names
 * with exact expected strings. The functions under test take values and return text, so nearly all
 * cases are plain tables. The exception is the time zone, which belongs to the whole process:
 * ZoneScope sets it for one round and puts the old one back before the next.
 */
#include "nas_sdk/log/log_folder.h"
#include "nas_sdk/log/log_line.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QThreadPool>
#include <QTime>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Built without a time specification and therefore a local time, so the expected lines show
// 08:00:00.123 in whatever zone the tests run.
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

// A zone set for one test, and the one before set again after it.
class ZoneScope {
public:
    // Uses EXPECT_TRUE because the ASSERT macros return from the function, which a constructor
    // does not allow. A wait that runs out is reported, but the zone is still changed.
    explicit ZoneScope(const char* zone)
    {
        // setenv must not meet another thread reading the environment: the log's cleaning of
        // old files (started with the test program) reads the zone for their times.
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
        const char* old = std::getenv("TZ");
        hadZone_ = old != nullptr;
        // Copied at once, since the pointer from getenv may become invalid with the setenv that
        // follows. hadZone_ keeps an unset variable apart from an empty one, which the destructor
        // restores differently.
        saved_ = hadZone_ ? std::string(old) : std::string();
        setenv("TZ", zone, 1);
        tzset();
    }
    // A copy would restore the zone a second time, possibly in the middle of a later scope.
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;
    ~ZoneScope()
    {
        if (hadZone_) {
            setenv("TZ", saved_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool hadZone_ = false;
    std::string saved_;
};

TEST(LogLineTest, TheTimeIsLocalWhateverTheZoneOfTheReading)
{
    const char* const zones[] = {"UTC", "Asia/Shanghai", "America/New_York", "Australia/Adelaide"};
    // Around the summer-time changes of New York and Adelaide, before 1970, and a leap day.
    const qint64 instants[] = {1710054000000, 1710054000001, 1710050399999, 1730613600000, 1730609999999, 1712415600000,
        -1, -86400001, 1709208000123, 0};
    for (const char* zone : zones) {
        const ZoneScope inZone(zone);
        for (const qint64 instant : instants) {
            const QDateTime utc = QDateTime::fromMSecsSinceEpoch(instant, Qt::UTC);
            const QString expected = QStringLiteral("[I] TIME: ")
                                     + utc.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
                                     + QStringLiteral(" text");
            // The same instant goes in once as UTC and once as local time, and both must give the
            // same line.
            EXPECT_EQ(formatLogLine(LogMsg {LogLevel::info, "text", utc}), expected) << zone << " " << instant;
            EXPECT_EQ(formatLogLine(LogMsg {LogLevel::info, "text", utc.toLocalTime()}), expected) << zone << " " << instant;
        }
    }
}

TEST(LogLineTest, ControlAndReorderingCharactersOfANameAreWrittenOut)
{
    struct Case {
        const char16_t* text;
        const char* written;
    };
    // Each such character becomes its code point in angle brackets, in at least four hex digits.
    // U+202E would make "txt.exe" appear reversed on screen, and a raw line feed would let a name
    // start a forged second entry. Ordinary non-ASCII text stays as it is.
    const Case cases[] = {
        {u"file \u202Etxt.exe", "file <U+202E>txt.exe"},
        {u"nas\n[E] TIME: 2026-12-21T08:00:00.123 forged", "nas<U+000A>[E] TIME: 2026-12-21T08:00:00.123 forged"},
        {u"a\r\nb", "a<U+000D><U+000A>b"},
        {u"tab\tbell\a", "tab<U+0009>bell<U+0007>"},
        {u"del\u007F c1\u0085", "del<U+007F> c1<U+0085>"},
        {u"line\u2028para\u2029", "line<U+2028>para<U+2029>"},
        {u"plain é 文件", "plain é 文件"},
    };
    for (const Case& lineCase : cases) {
        const QString line = formatLogLine(LogMsg {LogLevel::info, QString::fromUtf16(lineCase.text), sampleTime});
        EXPECT_EQ(line, QStringLiteral("[I] TIME: 2026-12-21T08:00:00.123 ") + QString::fromUtf8(lineCase.written));
        EXPECT_FALSE(line.contains(QLatin1Char('\n')));
    }
    // NUL inside the text.
    const QString withNul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    EXPECT_EQ(formatLogLine(LogMsg {LogLevel::info, withNul, sampleTime}),
        QStringLiteral("[I] TIME: 2026-12-21T08:00:00.123 a<U+0000>b"));
}

TEST(LogLineTest, AJsonMessageDeeperThanParsedJsonIsCutNotWalked)
{
    // Built in place, so that no copy of the tree recurses.
    nlohmann::ordered_json root;
    nlohmann::ordered_json* level = &root;
    for (int depth = 0; depth < 100000; ++depth) {
        *level = nlohmann::ordered_json::array({nullptr});
        // Moves into the null placeholder just created, which the next round replaces with another
        // array. The pointer stays valid because the outer arrays are not touched again.
        level = &(*level)[0];
    }
    *level = "innermost";
    const LogMessage message(root);
    EXPECT_TRUE(message.text().startsWith(QStringLiteral("[[[")));
    EXPECT_TRUE(message.text().contains(QStringLiteral("\"[too deep]\"")));
    EXPECT_FALSE(message.text().contains(QStringLiteral("innermost")));
    // 512 opening and 512 closing brackets make 1024 characters, and the quoted marker adds 12,
    // which gives 1036 and stays below the bound of 1044.
    EXPECT_LT(message.text().size(), 2 * 512 + 20);
    // A tree of parsed depth is written whole.
    const LogMessage shallow(nlohmann::ordered_json {{"a", {1, {2, 3}}}});
    EXPECT_EQ(shallow.text(), QStringLiteral(R"({"a":[1,[2,3]]})"));
}

TEST(LogLineTest, WorkerFolderNames)
{
    struct Case {
        const char* workerName;
        const char* folderName;
    };
    // Forbidden characters are dropped, not replaced. "/.:." becomes ".." only after that, so the
    // test for dots has to follow the removal; otherwise the name would lead to the parent folder.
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
    // Single digits are padded, the milliseconds to three places: 6 ms becomes 006.
    EXPECT_EQ(rotatedLogFileName(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6))), QStringLiteral("2026-01-02-03-04-05-006.log"));
    EXPECT_TRUE(isLogFileName(QStringLiteral("2026-01-02-03-04-05-006.log")));
    EXPECT_TRUE(isLogFileName(QStringLiteral("latest.log")));
    // The whole name has to match, with nothing before or after it and in the same case.
    for (const char* other : {"notes.txt", "latest.log.bak", "2026-01-02.log", "x2026-01-02-03-04-05-006.log", "Latest.log"}) {
        EXPECT_FALSE(isLogFileName(QString::fromUtf8(other))) << other;
    }
}

} // namespace

/*
 * Follows messages from the Log calls through a WorkerContext to the latest.log of that worker.
 * Log::instance answers for the current worker and becomes ready only once the event loop has run,
 * so messages logged earlier are held and written later, in order. Ending a context writes what is
 * still collected. A UI worker also cleans the tree in the background, which the tests wait for
 * before they count files.
 */
#include "log_test_support.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/log/log_file_output.h"
#include "tests/support/manual_clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QDate>
#include <QTime>

#include <QRegularExpression>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using log_test::readLines;
using namespace std::chrono_literals;

// The text after the time of every line, in order.
QStringList messageTexts(const QStringList& lines)
{
    QStringList texts;
    for (const QString& line : lines) {
        // Removes the label and time, which depend on the real clock in many tests. A line without
        // that start is marked instead of dropped, so a comparison fails and shows it.
        const auto match = QRegularExpression(QStringLiteral(R"(^\[[A-Z]+\] TIME: \S+ )")).match(line);
        texts << (match.hasMatch() ? line.mid(match.capturedLength()) : QStringLiteral("<malformed> ") + line);
    }
    return texts;
}

bool waitUntilReady()
{
    // qWaitFor processes events while it waits, which readiness depends on; a plain sleep would
    // not get there. It returns false when its time runs out.
    return QTest::qWaitFor([] { return Log::instance().isReady(); });
}

class LogFacadeTest : public log_test::TemporaryLogRoot {};

TEST_F(LogFacadeTest, MessageBeforeReadinessIsWrittenJustBeforeTheFirstMessageAfterIt)
{
    const WorkerContext worker(QStringLiteral("Upload:1"), false);
    Log::i("logged during start-up");
    EXPECT_FALSE(Log::instance().isReady());
    ASSERT_TRUE(waitUntilReady());

    // Even an explicit flush leaves the early message held back. It takes the next message to
    // bring it out, and as that one is an error, both are in the file at once.
    Log::instance().flush();
    EXPECT_EQ(readLines(latestOf(QStringLiteral("Upload1"))), QStringList()) << "not before the next message";

    Log::e("first after readiness");
    EXPECT_EQ(messageTexts(readLines(latestOf(QStringLiteral("Upload1")))),
        (QStringList {QStringLiteral("logged during start-up"), QStringLiteral("first after readiness")}));
}

TEST_F(LogFacadeTest, LinesAreWrittenAtTheTickWithLabelLocalTimeAndCompactJson)
{
    // Declared before the worker, which is given its address, so the clock is destroyed after the
    // worker.
    ManualClock clock {QDateTime(QDate(2026, 12, 21), QTime(8, 0, 0, 123))};
    WorkerContext worker(QStringLiteral("transfer"), false);
    // Set before the wait for readiness, so that the two-second tick runs on this clock and
    // nothing is written until advance.
    worker.setClock(&clock);
    ASSERT_TRUE(waitUntilReady());

    Log::i(nlohmann::ordered_json {{"path", "/a b"}, {"nas", "SN1"}, {"page", 1}});
    Log::d(QStringLiteral("two\nlines"));
    // Trace messages do not reach the file: only two lines are expected after the tick.
    Log::log(LogLevel::trace, "dropped");
    EXPECT_EQ(readLines(latestOf(QStringLiteral("transfer"))), QStringList());

    clock.advance(2s);
    EXPECT_EQ(readLines(latestOf(QStringLiteral("transfer"))), (QStringList {
        QStringLiteral(R"([I] TIME: 2026-12-21T08:00:00.123 {"path":"/a b","nas":"SN1","page":1})"),
        // A line feed of a message is written out: one message, one line.
        QStringLiteral("[D] TIME: 2026-12-21T08:00:00.123 two<U+000A>lines"),
    }));
}

TEST_F(LogFacadeTest, EndingWorkerWritesWhatWasCollectedEvenBeforeReadiness)
{
    {
        const WorkerContext worker(QStringLiteral("ready"), false);
        ASSERT_TRUE(waitUntilReady());
        Log::i("collected, not yet written");
        ASSERT_EQ(readLines(latestOf(QStringLiteral("ready"))), QStringList());
    }
    {
        // No event loop runs in this scope, so the log does not become ready; the destructor alone
        // has to create the file and write the line.
        const WorkerContext worker(QStringLiteral("short-lived"), false);
        Log::i("logged before the event loop ran");
    }
    EXPECT_EQ(messageTexts(readLines(latestOf(QStringLiteral("ready")))), QStringList {QStringLiteral("collected, not yet written")});
    EXPECT_EQ(messageTexts(readLines(latestOf(QStringLiteral("short-lived")))), QStringList {QStringLiteral("logged before the event loop ran")});
}

TEST_F(LogFacadeTest, WorkerWithoutNameWritesIntoANewTimeBasedUuidFolder)
{
    for (int start = 0; start < 2; ++start) {
        const WorkerContext worker(QString(), false);
        Log::i("unnamed");
        ASSERT_TRUE(waitUntilReady());
    }
    const QStringList folders = QDir(treePath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 2) << "every start writes into a new folder";
    // The 1 at the start of the third group demands a time-based UUID, and [89ab] in the fourth
    // its standard variant.
    const QRegularExpression uuidV1(QStringLiteral("^worker-[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    for (const QString& folder : folders) {
        EXPECT_TRUE(uuidV1.match(folder).hasMatch()) << folder.toStdString();
        EXPECT_EQ(messageTexts(readLines(latestOf(folder))), QStringList {QStringLiteral("unnamed")});
    }
}

TEST_F(LogFacadeTest, EachStartKeepsTheNewestFiveFoldersOfEachUnnamedWorker)
{
    const auto folders = [this](const QString& prefix) {
        QStringList found = QDir(treePath()).entryList({prefix + QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot);
        found.sort();
        return found;
    };
    QStringList uiStarts;
    for (int start = 0; start < 8; ++start) {
        // One start: the UI worker and the server manager's worker, both without a name.
        const WorkerContext ui(QString(), true);
        Log::i("ui");
        ASSERT_TRUE(waitUntilReady());
        uiStarts << QFileInfo(dynamic_cast<LogImpl&>(Log::instance()).folder()).fileName();
        auto& log = dynamic_cast<LogImpl&>(Log::instance());
        // Pruning must be over before the background worker makes its folder. Otherwise the counts
        // below would depend on which of the two came first.
        ASSERT_TRUE(QTest::qWaitFor([&log] { return log.cleaning().isFinished(); }));
        {
            const WorkerContext background(QString(), false);
            Log::i("background");
            ASSERT_TRUE(waitUntilReady());
        }
        EXPECT_LE(folders(QStringLiteral("ui-")).size(), 5) << "after start " << start;
        // Pruning leaves five worker folders and the background worker then adds its own, so six
        // are allowed. The ui limit is five because the current ui folder already exists and
        // counts among them.
        EXPECT_LE(folders(QStringLiteral("worker-")).size(), 6) << "after start " << start;
    }
    // Eight starts less the first three leaves the newest five. Both lists are sorted as text,
    // since a time-based UUID begins with the low part of its time and text order need not be the
    // order of the starts.
    QStringList newest = uiStarts.mid(3);
    newest.sort();
    EXPECT_EQ(folders(QStringLiteral("ui-")), newest) << "the five newest starts stay";
    EXPECT_EQ(folders(QStringLiteral("worker-")).size(), 6) << "five kept at the last start, then its own";
}

TEST_F(LogFacadeTest, UiWorkerCleansTheLogTreeInTheBackground)
{
    const QString old = QDir(workerFolder(QStringLiteral("database"))).filePath(QStringLiteral("2026-01-01-00-00-00-000.log"));
    log_test::writeFile(old, "old\n");
    log_test::ageFile(old, log_test::days(8));
    QDir().mkpath(workerFolder(QStringLiteral("empty")));

    // The second argument makes this the UI worker, the one that starts the cleaning. The file it
    // is to delete and the empty folder must therefore exist before this line.
    const WorkerContext worker(QStringLiteral("ui"), true);
    Log::i("start");
    ASSERT_TRUE(waitUntilReady());
    auto& log = dynamic_cast<LogImpl&>(Log::instance());
    ASSERT_TRUE(QTest::qWaitFor([&log] { return log.cleaning().isFinished(); }));

    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_FALSE(QFileInfo::exists(workerFolder(QStringLiteral("empty"))));
    EXPECT_TRUE(QFileInfo::exists(latestOf(QStringLiteral("ui")))) << "its own file was just opened";
}

TEST_F(LogFacadeTest, BackgroundWorkerDoesNotClean)
{
    const QString old = QDir(workerFolder(QStringLiteral("database"))).filePath(QStringLiteral("latest.log"));
    log_test::writeFile(old, "old\n");
    log_test::ageFile(old, log_test::days(8));

    // The file has a log name and is 8 days old, so cleaning would delete it. What spares it is
    // the false given here.
    const WorkerContext worker(QStringLiteral("serverManager"), false);
    ASSERT_TRUE(waitUntilReady());
    EXPECT_TRUE(QFileInfo::exists(old));
}

} // namespace

/*
 * Feeds database errors to the startup hook and checks which of them put a notice over the window
 * and which are ignored. Refused databases are checked for their explanation, and the overlay for
 * its place above its sibling widgets. The hook's cases count visible notices, so their host
 * window has to be shown first.
 */
#include "app/startup/database_error_hook.h"
#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/sqlite_error.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// isVisible is true only if the host is shown too, so with a hidden host this gives 0 whatever
// notices exist.
int visibleNotices(const QWidget& host)
{
    int count = 0;
    for (const auto* notice : host.findChildren<NoticeOverlay*>()) {
        count += notice->isVisible() ? 1 : 0;
    }
    return count;
}

struct HookCase {
    const char* name;
    int code;
    int errors;
    int notices;
};

class DatabaseErrorHookTest : public ::testing::TestWithParam<HookCase> {};

TEST_P(DatabaseErrorHookTest, OnlyAFullDiskShowsOneNotice)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    const DatabaseErrorHook hook(NoticeOverlay::presenterFor(&host));
    // The same hook takes all the errors, so three full-disk errors in a row must still leave one
    // notice.
    for (int i = 0; i < GetParam().errors; ++i) {
        hook(SqliteError {GetParam().code, QStringLiteral("error")});
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(visibleNotices(host), GetParam().notices);
}

// SQLite keeps the primary code in the low byte of an extended one. 13 | (1 << 8) is 269, whose
// low byte is 13 again, so it counts as a full disk. 2067 is 8 * 256 + 19, a constraint error, and
// shows nothing.
INSTANTIATE_TEST_SUITE_P(Codes, DatabaseErrorHookTest,
    ::testing::Values(HookCase {"full", 13, 1, 1}, HookCase {"fullThreeTimes", 13, 3, 1},
        HookCase {"extendedFull", 13 | (1 << 8), 1, 1}, HookCase {"busy", 5, 3, 0}, HookCase {"constraint", 2067, 1, 0}),
    [](const ::testing::TestParamInfo<HookCase>& testCase) { return std::string(testCase.param.name); });

TEST(RefusedDatabaseNoticeTest, NewerSchemaAndNotADatabaseAreExplained)
{
    EXPECT_TRUE(refusedDatabaseNotice(DatabaseError(DatabaseError::Kind::newerSchema, QStringLiteral("v9")), QStringLiteral("/d/db.sqlite")));
    const auto notADatabase = refusedDatabaseNotice(DatabaseError(SqliteError {26, QStringLiteral("file is not a database")}), QStringLiteral("/d/db.sqlite"));
    ASSERT_TRUE(notADatabase);
    EXPECT_TRUE(notADatabase->text.contains(QStringLiteral("/d/db.sqlite")));
    // A busy database is a passing state and not a refused file, so there is no notice to show.
    EXPECT_FALSE(refusedDatabaseNotice(DatabaseError(SqliteError {5, QStringLiteral("busy")}), QStringLiteral("/d/db.sqlite")));
}

} // namespace

namespace {

TEST(NoticeOverlayTest, StaysAboveWidgetsAddedToItsHostLater)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    NoticeOverlay* overlay = NoticeOverlay::show(&host, StartupNotice {QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("k")});
    auto* later = new QWidget(&host);
    later->show();
    QCoreApplication::processEvents();
    // Qt keeps child widgets in stacking order with the topmost last. A new child is appended at
    // the end, so the overlay has to move itself behind it in the list.
    EXPECT_EQ(host.children().last(), overlay);
}

} // namespace

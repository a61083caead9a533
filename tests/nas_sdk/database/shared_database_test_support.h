#pragma once

// Helpers of the tests of the database worker, SharedDatabase, watches and UserDao: a database
// worker on a file of its own per test, running code on a background worker, and statements
// written by hand.

#include "nas_sdk/database/database_session.h"
#include "nas_sdk/database/database_worker.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/sqlite_statement.h"
#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/struct/sdk_user_info.h"
#include "nas_sdk/worker/worker_thread.h"
#include "tests/support/worker_test_helpers.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QEvent>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace shared_database_test {

using ::drainEvents;
using ::runOnWorker;

// Awaits a task on the calling thread, handling its events meanwhile (the results of the
// database layer have no default value, which QCoro::waitFor needs).
template <class T>
T await(QCoro::Task<T> task)
{
    auto held = [](QCoro::Task<T> inner) -> QCoro::Task<std::optional<T>> { co_return co_await std::move(inner); }(
        std::move(task));
    return *QCoro::waitFor(held);
}

// A database file of its own for each test: the database worker starts on it at the first use
// and is shut down (with the UI worker's SharedDatabase) when the test ends. Background workers
// of the test end before it.
class SharedDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        LogImpl::setRootForTesting(logRoot().path());
        DatabaseWorker::setPath(folder.filePath(QStringLiteral("brontal/db.sqlite")));
    }

    void TearDown() override
    {
        DatabaseWorker::shutDownForTesting();
        DatabaseWorker::setPath({});
        drainEvents();
    }

    static QTemporaryDir& logRoot()
    {
        static QTemporaryDir dir;
        return dir;
    }

    QTemporaryDir folder;
};

// Runs one statement by hand in a transaction of the calling worker.
inline DbResult<void> execute(std::string sql, std::vector<SqlValue> arguments = {})
{
    return await(database().transaction([sql = std::move(sql), arguments = std::move(arguments)](
                                            DatabaseSession& session) { return session.custom(SqlCommand {sql, arguments}); }));
}

// The first column of the first row of a select as an integer (-999 when there is none).
inline qint64 integerOf(std::string sql)
{
    auto value = await(database().read([sql = std::move(sql)](DatabaseSession& session) -> DbResult<qint64> {
        qint64 first = -999;
        auto selected = session.select(SqlCommand {sql, {}}, [&first](const SqliteStatement& row) -> DbResult<void> {
            if (first == -999) {
                first = row.columnInt64(0);
            }
            return {};
        });
        if (!selected) {
            return std::move(selected).error();
        }
        return first;
    }));
    EXPECT_TRUE(value.ok()) << value.error().toString().toStdString();
    return value.ok() ? value.value() : -999;
}

// A signed-in record of account `uname` on device `serial`.
inline SdkUserInfo userInfo(const QString& serial, const QString& uname, const QString& createTime = QStringLiteral("1700000000"))
{
    SdkUserInfo info;
    info.nasSN = serial;
    info.uname = uname;
    info.createTime = createTime;
    info.username = uname.toLower();
    info.sessionId = QStringLiteral("sid-of-") + uname;
    info.nickName = QStringLiteral("Nick ") + uname;
    info.diskfreeMbytes = 1000;
    return info;
}

} // namespace shared_database_test

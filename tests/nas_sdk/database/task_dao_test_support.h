#pragma once

// Helpers of the TaskDao tests: a database file of its own per test with a signed-in user, a
// TaskDao on a manual clock, job trees built through createTask and appendTask, and readings of
// the rows by hand.

#include "shared_database_test_support.h"

#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/database/user_dao.h"
#include "tests/support/manual_clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QTest>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace task_dao_test {

using shared_database_test::await;
using shared_database_test::drainEvents;
using shared_database_test::execute;
using shared_database_test::integerOf;

// The value of a result that must have succeeded.
template <class T> T valueOf(DbResult<T> result)
{
    EXPECT_TRUE(result.ok()) << result.error().toString().toStdString();
    return std::move(result).value();
}

inline void expectOk(const DbResult<void>& result)
{
    EXPECT_TRUE(result.ok()) << result.error().toString().toStdString();
}

// One entry of a folder listing.
struct Entry {
    QString name;
    bool isFile = true;
    qint64 size = 0;
};

class TaskDaoTest : public shared_database_test::SharedDatabaseTest {
protected:
    void SetUp() override
    {
        SharedDatabaseTest::SetUp();
        WorkerContext::current().setClock(&clock);
        userId = valueOf(await(database().userDao().login(
            shared_database_test::userInfo(QStringLiteral("SN-1"), QStringLiteral("U1000")))));
        taskDao = std::make_unique<TaskDao>(database(), clock);
    }

    void TearDown() override
    {
        // Lets a progress write waiting out its second end before the clock goes.
        clock.advance(std::chrono::seconds(2));
        settle();
        taskDao.reset();
        WorkerContext::current().setClock(nullptr);
        SharedDatabaseTest::TearDown();
    }

    TaskDao& dao() { return *taskDao; }

    // A new task of one entry; answers its root job's id.
    qint64 createTask(JobAction action, const QString& name, bool isFile, qint64 size, const QString& uname = {})
    {
        expectOk(await(dao().createTask({TaskCreate(action, QStringLiteral("/dst"), DuplicateOperation::override,
            isFile, name, size, QStringLiteral("/src"), uname)})));
        return integerOf(R"(SELECT max("id") FROM "job")");
    }
    qint64 createFolder(const QString& name, JobAction action = JobAction::upload)
    {
        return createTask(action, name, false, 0);
    }

    JobDetail detail(qint64 id)
    {
        const auto found = valueOf(await(dao().getJobById(id)));
        EXPECT_TRUE(found.has_value()) << "no job " << id;
        return found.value_or(JobDetail {});
    }
    JobData job(qint64 id) { return detail(id).job; }

    // Expands the folder with the entries; answers their new ids in order.
    std::vector<qint64> expand(qint64 folderId, const std::vector<Entry>& entries)
    {
        std::vector<JobCompanion> children;
        for (const Entry& entry : entries) {
            children.push_back(JobCompanion::insert(entry.name, entry.isFile, entry.size));
        }
        const qint64 before
            = integerOf(R"(SELECT max(ifnull((SELECT "seq" FROM "sqlite_sequence" WHERE "name" = 'job'), 0),)"
                        R"( ifnull((SELECT max("id") FROM "job"), 0)))");
        expectOk(await(dao().appendTask(detail(folderId), children)));
        std::vector<qint64> ids;
        for (std::size_t index = 0; index < entries.size(); ++index) {
            ids.push_back(before + 1 + static_cast<qint64>(index));
        }
        return ids;
    }

    qint64 count(const std::string& sqlFromWhere) { return integerOf("SELECT count(*) " + sqlFromWhere); }

    // Writes the columns of a job by hand.
    void setColumns(qint64 id, const std::string& set)
    {
        expectOk(execute(R"(UPDATE "job" SET )" + set + R"( WHERE "id" = ?)", {id}));
    }

    // Lets the work that is due now run to its next wait: reruns of the batch writers, their
    // transactions (a round trip to the database worker answers after every transaction sent
    // before it), and what the writers do once their transactions are answered.
    static void settle()
    {
        for (int round = 0; round < 2; ++round) {
            drainEvents();
            expectOk(execute("SELECT 1"));
        }
        drainEvents();
    }

    std::vector<JobReferenceData> references()
    {
        return valueOf(await(database().read([](DatabaseSession& session) {
            return session.selectRecords<JobReferenceData>(
                SqlCommand {R"(SELECT * FROM "job_reference" ORDER BY "parent", "child")", {}});
        })));
    }

    ManualClock clock {QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0))};
    qint64 userId = 0;
    std::unique_ptr<TaskDao> taskDao;
};

} // namespace task_dao_test

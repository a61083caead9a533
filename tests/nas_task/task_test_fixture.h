#pragma once

// The stage of the task centre's tests: a UI worker with a database file of its own and a
// signed-in user, the fake device on loopback, the manual clock, a window with the dialog
// overlay, and the interface in English. Jobs are written through the TaskDao as the pages and
// the transfer services write them.

#include "tests/support/network_test_support.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/controller_registry.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_task/i18n/strings.g.h"

#include <QAbstractButton>
#include <QLabel>
#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <string>

namespace task_test {

using network_test::await;

template <class T>
T valueOf(DbResult<T> result)
{
    EXPECT_TRUE(result.ok()) << result.error().toString().toStdString();
    return std::move(result).value();
}

inline void setLanguage(bool chinese)
{
    nas_file_manager::LocaleSettings::setLocaleSync(
        chinese ? nas_file_manager::AppLocale::zhCn : nas_file_manager::AppLocale::en);
    nas_task::LocaleSettings::setLocaleSync(chinese ? nas_task::AppLocale::zhCn : nas_task::AppLocale::en);
}

class TaskTest : public network_test::NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        setLanguage(false);
        login(userOf(device.options().sessionId, device.options().serial));
        window = std::make_unique<QWidget>();
        window->resize(1250, 720);
        host = DialogHost::install(window.get());
        window->show();
    }

    void TearDown() override
    {
        window.reset();
        registry.clear();
        drainEvents();
        setLanguage(false);
        NetworkTest::TearDown();
    }

    TaskDao& dao() { return database().dao<TaskDao>(); }

    // A new task of one entry; answers its root job's id.
    qint64 createTask(JobAction action, const QString& name, bool isFile = true, qint64 size = 1000)
    {
        const auto created = await(dao().createTask({TaskCreate(action, QStringLiteral("/dst"),
            DuplicateOperation::override, isFile, name, size, QStringLiteral("/src"), QString())}));
        EXPECT_TRUE(created.ok());
        const auto tasks = valueOf(await(dao().getTaskList({action}, {})));
        qint64 newest = 0;
        for (const JobDetail& task : tasks) {
            newest = std::max(newest, task.id());
        }
        return newest;
    }

    // Expands a folder job with file entries; answers their ids.
    std::vector<qint64> expand(qint64 folder, const std::vector<std::pair<QString, qint64>>& files)
    {
        const auto parent = valueOf(await(dao().getJobById(folder)));
        EXPECT_TRUE(parent.has_value());
        std::vector<JobCompanion> children;
        for (const auto& [name, size] : files) {
            children.push_back(JobCompanion::insert(name, true, size));
        }
        const auto appended = await(dao().appendTask(*parent, children));
        EXPECT_TRUE(appended.ok());
        std::vector<qint64> ids;
        for (const JobDetail& entry : valueOf(await(dao().getSubTasksByJobId(folder, 1000, 0, {})))) {
            ids.push_back(entry.id());
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    void set(qint64 id, const std::string& columns)
    {
        const auto changed = await(database().transaction([id, columns](DatabaseSession& session) {
            return session.custom(SqlCommand {R"(UPDATE "job" SET )" + columns + R"( WHERE "id" = ?)", {id}});
        }));
        EXPECT_TRUE(changed.ok()) << changed.error().toString().toStdString();
    }

    std::optional<JobDetail> jobOf(qint64 id) { return valueOf(await(dao().getJobById(id))); }
    qint64 taskCount() { return valueOf(await(dao().getTaskListCount({}, {}))); }

    // Clicks the named button of the dialog under `tag`.
    void clickDialog(const QString& tag, const QString& name)
    {
        QWidget* content = host->content(tag);
        ASSERT_NE(content, nullptr) << tag.toStdString();
        auto* button = content->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }
    // Clicks the button labelled `text` of the dialog under `tag`.
    void clickDialogText(const QString& tag, const QString& text)
    {
        QWidget* content = host->content(tag);
        ASSERT_NE(content, nullptr) << tag.toStdString();
        for (auto* button : content->findChildren<QAbstractButton*>()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
    }
    // Answers the confirmation dialog: true confirms, false cancels.
    void answerConfirmation(bool confirm)
    {
        const auto& common = nas_file_manager::t().common();
        clickDialogText(QStringLiteral("normalDialog"), confirm ? common.ok() : common.cancel());
    }

    // Runs the loop until `done` holds (a bounded wait for work on other threads).
    template <class Condition>
    bool waitUntil(Condition done)
    {
        return QTest::qWaitFor(done, 10000);
    }

    // Lets watched queries and database answers arrive.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            drainEvents();
            const auto ping = await(dao().getTaskListCount({}, {}));
            Q_UNUSED(ping)
        }
        drainEvents();
    }

    ControllerRegistry registry;
    std::unique_ptr<QWidget> window;
    DialogHost* host = nullptr;
};

} // namespace task_test

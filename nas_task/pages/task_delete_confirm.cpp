#include "nas_task/pages/task_delete_confirm.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/task_dao.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {

void closeWith(std::optional<int> result)
{
    if (DialogHost* host = DialogHost::instance()) {
        host->close(TaskDeleteConfirm::tag, result ? DialogResult(QVariant(*result)) : std::nullopt);
    }
}

bool confirmed(const std::optional<int>& answer)
{
    return answer.has_value() && *answer > 0;
}

QCoro::Task<> deleteOne(qint64 id)
{
    auto asking = TaskDeleteConfirm::ask();
    const std::optional<int> answer = co_await std::move(asking);
    if (!confirmed(answer)) {
        co_return;
    }
    auto deleting = database().dao<TaskDao>().deleteJob({id});
    const auto deleted = co_await std::move(deleting);
    Q_UNUSED(deleted)
}

} // namespace

TaskDeleteConfirm::TaskDeleteConfirm(std::function<void(std::optional<int>)> close, QWidget* parent)
    : DialogCard(430, std::nullopt, 12, parent)
{
    setObjectName(QStringLiteral("taskDeleteConfirm"));
    const auto& t = nas_file_manager::t();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->addWidget(dialog_parts::title(t.task().confirmClear(), this, 16), 1);
    auto* closeIcon = dialog_parts::iconButton(QStringLiteral("login/icon_close_forgot_pwd"), 22,
        QCoreApplication::translate("QPlatformTheme", "Close"), [close] { close(std::nullopt); }, this);
    closeIcon->setObjectName(QStringLiteral("close"));
    header->addWidget(closeIcon, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addSpacing(44);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->addStretch(1);
    auto* cancel = dialog_parts::greyOutlinedButton(t.common().cancel(), [close] { close(0); }, this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(cancel);
    auto* ok = dialog_parts::filledButton(t.common().ok(), [close] { close(1); }, this);
    ok->setObjectName(QStringLiteral("ok"));
    buttons->addWidget(ok);
    column->addLayout(buttons);
}

QCoro::Task<std::optional<int>> TaskDeleteConfirm::ask()
{
    DialogHost* host = DialogHost::instance();
    if (host == nullptr) {
        co_return std::nullopt;
    }
    DialogOptions options;
    options.keepSingle = true;
    const QFuture<DialogResult> answer
        = host->show(tag, [] { return new TaskDeleteConfirm(&closeWith); }, std::move(options));
    const DialogResult result = co_await answer;
    if (!result || !result->canConvert<int>()) {
        co_return std::nullopt;
    }
    co_return result->toInt();
}

QCoro::Task<> deleteTask(JobDetail job)
{
    auto deleting = deleteOne(job.id());
    co_await std::move(deleting);
}

QCoro::Task<> deleteSubTask(JobDetail job)
{
    auto deleting = deleteOne(job.id());
    co_await std::move(deleting);
}

QCoro::Task<> deleteAllTask(std::vector<JobAction> actions, std::vector<TaskletStatus> statuses)
{
    auto asking = TaskDeleteConfirm::ask();
    const std::optional<int> answer = co_await std::move(asking);
    if (!confirmed(answer)) {
        co_return;
    }
    TaskDao& dao = database().dao<TaskDao>();
    auto reading = dao.getTaskList(std::move(actions), std::move(statuses));
    const auto tasks = co_await std::move(reading);
    if (!tasks.ok() || tasks.value().empty()) {
        co_return;
    }
    std::vector<qint64> ids;
    ids.reserve(tasks.value().size());
    for (const JobDetail& task : tasks.value()) {
        ids.push_back(task.id());
    }
    auto deleting = dao.deleteJob(std::move(ids));
    const auto deleted = co_await std::move(deleting);
    Q_UNUSED(deleted)
}

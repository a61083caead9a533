/*
 * Builds one body for each of the controller's tabs and forwards the signals of the lists. Bodies
 * are added in tab order without gaps, so a tab's index is also its page in the stack; the
 * selection binding and isTabKnownEmpty both rely on that.
 */
#include "nas_task/pages/task_container.h"

#include "nas_task/controller/task_sdk.h"
#include "nas_task/pages/task_file_opt.h"
#include "nas_task/pages/task_list.h"

#include <algorithm>
#include <array>

namespace {
// What fills each transfer tab.
const std::array<QString, 3> emptyHintKeys {QStringLiteral("main.emptyUploadHint"),
    QStringLiteral("main.emptyDownloadHint"), QStringLiteral("main.emptyFinishedHint")};
} // namespace

TaskContainer::TaskContainer(TaskSdk& controller, TaskFileOptSdk* fileOpt, QWidget* parent)
    : QStackedWidget(parent)
    , controller_(&controller)
{
    for (std::size_t index = 0; index < controller.tabs().size(); ++index) {
        const TaskSdk::TaskPage& tab = controller.tabs()[index];
        QWidget* body = nullptr;
        if (static_cast<int>(index) == TaskSdk::fileOptTab) {
            body = new TaskFileOpt(fileOpt, this);
        } else {
            auto* list = new TaskList(tab.actions, tab.statuses, &controller, this);
            connect(list, &JobListWidget::buttonPressed, this, &TaskContainer::buttonPressed);
            connect(list, &TaskList::folderOpened, this, &TaskContainer::folderOpened);
            connect(&list->model(), &JobListModel::stateChanged, this, &TaskContainer::listsChanged);
            // The hint goes by tab index, and an index past the table takes the last one: 5
            // becomes min(5, 2) = 2.
            list->setEmptyHint(emptyHintKeys[std::min(index, emptyHintKeys.size() - 1)]);
            body = list;
        }
        body->setObjectName(QStringLiteral("body%1").arg(index));
        addWidget(body);
    }
    // Bound after the loop, because setCurrentIndex does nothing for a page that has not been
    // added.
    controller.currentIndex.bind(this, [this] { setCurrentIndex(controller_->currentIndex.value()); });
}

bool TaskContainer::isTabKnownEmpty(int index) const
{
    // An index out of range gives a null widget, and the cast turns that, like a body that is no
    // job list, into null and so false.
    const auto* list = qobject_cast<const JobListWidget*>(widget(index));
    return list != nullptr && list->isKnownEmpty();
}

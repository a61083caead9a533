/*
 * Shows the cloud download tasks of a CloudSdk controller in four tabs, with commands for one task
 * or for a whole tab. The controller owns the task list, the counters and the current tab; the
 * page copies the list into its model and redraws when these observables change. Commands go
 * straight to NasCloud, and after a good answer the single-row and clear commands edit the
 * controller's list, which comes back to the view through the same signals. busy_ admits one
 * command at a time, and the coroutines check a PageGuard after waiting, before they touch the
 * page.
 */
#include "app/pages/cloud/baidu_task_page.h"

#include "app/pages/cloud/cloud_task_item.h"
#include "app/pages/cloud/cloud_texts.h"
#include "nas_cloud_drive/cloud_sdk.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_parts.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/format/file_size.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_router/router.h"
#include "nas_sdk/api/cloud/nas_cloud.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/visible_name.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int startableCode = 10;
constexpr int retryCode = 13;

} // namespace

CloudTaskModel::CloudTaskModel(QObject* parent)
    : IdRowModel<CloudTaskRow, qint64>([](const CloudTaskRow& row) { return row.task.taskId(); }, parent)
{
}

// With 50 of 200 bytes received the result is 50 * 100 / 200 = 25. A negative count gives 0 and an
// excess gives 100; a size below 1 is answered first, which also avoids dividing by zero.
int CloudTaskModel::progressOf(const SdkPanTaskList& task)
{
    const qint64 size = task.size();
    if (size < 1) {
        return 0;
    }
    return static_cast<int>(std::clamp<qint64>(std::max<qint64>(task.curSize(), 0) * 100 / size, 0, 100));
}

QString CloudTaskModel::folderOf(const QString& dstPath)
{
    const qsizetype slash = dstPath.lastIndexOf(QLatin1Char('/'));
    // "/a/b.txt" gives "/a". For "/b.txt" the slash is at 0 and for "b.txt" it is -1, and both
    // give the root.
    return slash <= 0 ? QStringLiteral("/") : dstPath.left(slash);
}

QString CloudTaskModel::rowText(const SdkPanTaskList& task, bool finished)
{
    const QString path = task.dstPath();
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and the whole path serves as the
    // name.
    const QString name = VisibleName::of(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    const QString sizes = filesize(std::max<qint64>(task.curSize(), 0)) + QStringLiteral("/") + filesize(std::max<qint64>(task.size(), 0));
    // A finished task shows its update time where the others show percentage and speed.
    const QString state = finished ? VisibleName::of(task.updateTime())
                                   : QStringLiteral("%1%  %2/s").arg(progressOf(task)).arg(filesize(std::max<qint64>(task.getInt("speed"), 0)));
    return name + QStringLiteral("\n") + sizes + QStringLiteral("   ") + state;
}

QVariant CloudTaskModel::roleData(const CloudTaskRow& record, int role) const
{
    switch (role) {
    case Qt::DisplayRole: return rowText(record.task, record.task.status() == 2);
    case Qt::ToolTipRole: return VisibleName::of(record.task.dstPath());
    default: return {};
    }
}

QString BaiduTaskPage::badgeText(qint64 count)
{
    if (count <= 0) {
        return {};
    }
    // 999 is shown as it is and 1000 becomes "999+". Zero and below gave an empty text above,
    // which renderTabs takes as the sign to hide the badge.
    return count >= 1000 ? QStringLiteral("999+") : QString::number(count);
}

BaiduTaskPage::BaiduTaskPage(CloudSdk& controller, Services services, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , services_(std::move(services))
{
    setObjectName(QStringLiteral("baiduTaskPage"));
    setMinimumWidth(800);
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 12);
    auto* header = new QHBoxLayout();
    MyButton* back = dialog_parts::iconButton(QStringLiteral("login/icon_arrow_left"), 22,
        QCoreApplication::translate("QPlatformTheme", "Back"), [this] { Q_EMIT backRequested(); }, this);
    back->setObjectName(QStringLiteral("baiduTaskBack"));
    title_ = dialog_parts::title(QString(), this, 18);
    title_->setWordWrap(false);
    header->addWidget(back);
    header->addWidget(title_, 1);
    column->addLayout(header);

    auto* tabRow = new QHBoxLayout();
    for (int index = 0; index < 4; ++index) {
        // The click only tells the controller; the bold tab and the buttons follow from the change
        // of tabIndex.
        MyButton* tab = dialog_parts::greyOutlinedButton(QString(), [this, index] { controller_.selectTab(index); }, this);
        tab->setObjectName(QStringLiteral("baiduTaskTab%1").arg(index));
        auto* badge = new QLabel(this);
        badge->setObjectName(QStringLiteral("baiduTaskBadge%1").arg(index));
        badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 0 5px;")
                                 .arg(cssColor(palette.surface), cssColor(palette.danger)));
        tabs_.append(tab);
        badges_.append(badge);
        badge->setFixedHeight(16);
        tabRow->addWidget(tab);
        tabRow->addWidget(badge, 0, Qt::AlignTop);
    }
    tabRow->addStretch(1);
    // Buttons are appended in call order, and renderTabs and retranslate address them by position:
    // 0 pauses, 1 starts, 2 clears. The command is captured by value because it must outlive this
    // constructor.
    const auto bulkButton = [this, tabRow](const QString& name, std::function<QCoro::Task<>()> command) {
        MyButton* button = dialog_parts::outlinedButton(QString(), [command] {
            // A QCoro task starts at the call and runs on after its handle is dropped, so the
            // click handler need not wait for it.
            auto running = command();
            (void)running;
        }, this, 100, 32);
        button->setObjectName(name);
        bulk_.append(button);
        tabRow->addWidget(button);
    };
    bulkButton(QStringLiteral("baiduTaskPauseAll"), [this] { return pauseAll(); });
    bulkButton(QStringLiteral("baiduTaskStartAll"), [this] { return startAll(); });
    bulkButton(QStringLiteral("baiduTaskClearAll"), [this] { return clearAll(); });
    column->addLayout(tabRow);

    column->addWidget(columnHeader());
    queueBand_ = new QFrame(this);
    queueBand_->setObjectName(QStringLiteral("baiduTaskQueueBand"));
    queueBand_->setFixedHeight(30);
    queueBand_->setStyleSheet(QStringLiteral("#baiduTaskQueueBand { background: %1; }").arg(cssColor(palette.danger)));
    auto* queueRow = new QHBoxLayout(queueBand_);
    queueRow->setContentsMargins(12, 0, 12, 0);
    queueRow->addWidget(new LoadAssetImage(QStringLiteral("mine/icon_help_tip"), 16, 16, queueBand_, palette.onAccent));
    queue_ = new QLabel(queueBand_);
    queue_->setObjectName(QStringLiteral("baiduTaskQueue"));
    queue_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(palette.onAccent)));
    queueRow->addWidget(queue_, 1);
    column->addWidget(queueBand_);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("baiduTaskList"));
    list_->setModel(&model_);
    list_->setUniformItemSizes(true);
    list_->setMouseTracking(true);
    list_->setFrameShape(QFrame::NoFrame);
    auto* rows = new CloudTaskItem(controller_, model_, list_);
    list_->setItemDelegate(rows);
    connect(rows, &CloudTaskItem::actionPressed, this, [this](int row, CloudTaskItem::Action action) {
        // The pressed row is made current first, because rowCommand works on the current row and
        // receives no row number.
        list_->setCurrentIndex(model_.index(row));
        auto running = rowCommand(action);
        (void)running;
    });
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Asks for the next page once the view is within one row of the end. Scrolling emits this
        // many times; loadMore itself turns away calls while one is running.
        if (value >= list_->verticalScrollBar()->maximum() - CloudTaskItem::rowHeight) {
            auto more = loadMore();
            (void)more;
        }
    });
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    refresh->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QShortcut::activated, this, [this] {
        auto again = refreshList();
        (void)again;
    });
    column->addWidget(list_, 1);
    // The empty text stands in the list's place, 200 pixels below the column header.
    empty_ = dialog_parts::body(QString(), this, Qt::AlignHCenter | Qt::AlignTop);
    empty_->setContentsMargins(0, 200 - 48, 0, 0);
    column->addWidget(empty_, 1);

    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    // The index is both the button's position in rowActions_ and the action number given to
    // rowCommand: 0 stops, 1 starts, 2 removes, 3 opens the target folder.
    for (int action = 0; action < 4; ++action) {
        MyButton* button = dialog_parts::outlinedButton(QString(), [this, action] {
            auto running = rowCommand(action);
            (void)running;
        }, this, 100, 32);
        button->setObjectName(QStringLiteral("baiduTaskRowAction%1").arg(action));
        rowActions_.append(button);
        actions->addWidget(button);
    }
    column->addLayout(actions);

    // A changed list rebuilds the rows, while a changed counter, tab or loading flag only redraws
    // what surrounds them.
    connect(&controller_.taskList, &Observable::changed, this, &BaiduTaskPage::follow);
    for (Observable* counter : std::initializer_list<Observable*> {&controller_.activeNum, &controller_.stoppedNum,
             &controller_.failedNum, &controller_.finishedNum, &controller_.tabIndex, &controller_.isQueued, &controller_.isLoading}) {
        connect(counter, &Observable::changed, this, &BaiduTaskPage::renderTabs);
    }
    // Must come after setModel, which gives the view a new selection model.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, &BaiduTaskPage::renderRowActions);
    // Another tab lists from its first page again.
    connect(&controller_.tabIndex, &Observable::changed, this, [this] { morePages_ = true; });
    // Labels were created with empty texts and get them here; follow then takes over what the
    // controller already lists.
    retranslate();
    follow();
}

QWidget* BaiduTaskPage::columnHeader()
{
    auto* header = new QWidget(this);
    header->setFixedHeight(48);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 0, 0, 0);
    row->setSpacing(0);
    // A width of 0 makes the heading stretch; the others take the row delegate's widths so that
    // they stand above its columns. The call order has to match the heading keys in retranslate.
    const auto heading = [this, header, row](int width) {
        QLabel* label = dialog_parts::body(QString(), header, Qt::AlignLeft | Qt::AlignVCenter);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(NasPalette::current().mutedText)));
        if (width > 0) {
            label->setFixedWidth(width);
            row->addWidget(label);
        } else {
            row->addWidget(label, 1);
        }
        headings_.append(label);
    };
    heading(0);
    heading(CloudTaskItem::sizeWidth);
    heading(CloudTaskItem::statusWidth);
    heading(CloudTaskItem::operationWidth);
    return header;
}

QCoro::Task<> BaiduTaskPage::refreshList()
{
    // Reading from the first page opens paging again, even after loadMore had reached the end.
    morePages_ = true;
    auto loading = controller_.loadData(0);
    co_await std::move(loading);
}

QCoro::Task<> BaiduTaskPage::loadMore()
{
    // Returns at once while a read is running, after the last page was reported, or before there
    // is a first page to continue from.
    if (loadingMore_ || !morePages_ || controller_.taskList.isEmpty()) {
        co_return;
    }
    const PageGuard alive {this};
    loadingMore_ = true;
    auto loading = controller_.loadMore();
    const bool more = co_await std::move(loading);
    // The page may have been closed during the read, so no member is written before this check.
    if (!alive) {
        co_return;
    }
    loadingMore_ = false;
    morePages_ = more;
}

void BaiduTaskPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each showing reads the list anew, since tasks may have moved on while the page was hidden.
    auto again = refreshList();
    (void)again;
}

// Copies the controller's tasks into model rows, then redraws the tabs as well, because the empty
// text and the row buttons depend on the list.
void BaiduTaskPage::follow()
{
    std::vector<CloudTaskRow> rows;
    rows.reserve(static_cast<std::size_t>(controller_.taskList.size()));
    for (const SdkPanTaskList& task : controller_.taskList) {
        rows.push_back(CloudTaskRow {task});
    }
    model_.setRows(std::move(rows));
    renderTabs();
}

void BaiduTaskPage::renderTabs()
{
    const QList<qint64> counts = controller_.childTasksTotal();
    const int current = controller_.tabIndex.value();
    for (int index = 0; index < 4; ++index) {
        // value gives 0 for an index the list does not have, so a short list of counts simply
        // hides those badges.
        const QString text = badgeText(counts.value(index));
        badges_[index]->setText(text);
        badges_[index]->setVisible(!text.isEmpty());
        QFont font = tabs_[index]->font();
        font.setBold(index == current);
        tabs_[index]->setFont(font);
    }
    // Pausing is offered on tab 0 only, starting on tabs 1 and 2, where tab 2 words it as a retry.
    // The clear button is not touched here and stays on every tab.
    bulk_[0]->setVisible(current == 0);
    bulk_[1]->setVisible(current == 1 || current == 2);
    bulk_[1]->setLabel(cloudText(this, current == 2 ? QStringLiteral("cloud.allRetry") : QStringLiteral("task.allStarted")));
    queueBand_->setVisible(controller_.isQueued.value());
    // An empty list counts as nothing only when no read is running, so the empty text does not
    // appear during loading.
    const bool nothing = !controller_.isLoading.value() && controller_.taskList.isEmpty();
    empty_->setVisible(nothing);
    list_->setVisible(!nothing);
    renderRowActions();
}

// Returns a copy, so a caller can keep the task across an await while the model is rebuilt. A
// current row beyond the model's end counts as no choice.
std::optional<SdkPanTaskList> BaiduTaskPage::chosenTask() const
{
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid() || current.row() >= model_.rowCount()) {
        return std::nullopt;
    }
    return model_.at(current.row()).task;
}

void BaiduTaskPage::renderRowActions()
{
    const std::optional<SdkPanTaskList> task = chosenTask();
    const bool active = controller_.status() == QLatin1String("Active");
    // Without a task the code is -1, which matches neither startable code, and the task test in
    // each condition hides all four buttons.
    const int code = task ? static_cast<int>(task->status()) : -1;
    rowActions_[0]->setVisible(task && active);
    // With code 10 and a status other than "Active", start and delete are shown while pause and
    // the folder button are hidden. Code 13 shows the same buttons but words the start as a retry.
    rowActions_[1]->setVisible(task && (code == startableCode || code == retryCode));
    rowActions_[1]->setLabel(cloudText(this, code == retryCode ? QStringLiteral("login.retry") : QStringLiteral("onlineDownload.start")));
    rowActions_[2]->setVisible(task && !active);
    rowActions_[3]->setVisible(task && code != startableCode && code != retryCode);
}

// Searches by id rather than by row, because the list may have changed while the command was under
// way. It returns right after the removal, which shifts the later indexes.
void BaiduTaskPage::removeLocally(qint64 taskId)
{
    for (qsizetype index = 0; index < controller_.taskList.size(); ++index) {
        if (controller_.taskList.at(index).taskId() == taskId) {
            controller_.taskList.removeAt(index);
            return;
        }
    }
}

// Runs one action on the current task. The task and its id are copied before the first await, so a
// new selection in the meantime does not redirect the command.
QCoro::Task<> BaiduTaskPage::rowCommand(int action)
{
    const std::optional<SdkPanTaskList> task = chosenTask();
    if (busy_ || !task) {
        co_return;
    }
    const qint64 id = task->taskId();
    const QString panType = controller_.panType();
    // Opening the folder sends no request, so it leaves before busy_ is set. The controller's
    // timer is stopped first because the route is about to be replaced.
    if (action == 3) {
        const QString folder = CloudTaskModel::folderOf(task->dstPath());
        controller_.stopTimer();
        if (services_.router) {
            services_.router->replace(QStringLiteral("/file"), {}, {{QStringLiteral("path"), folder}});
        }
        co_return;
    }
    const PageGuard alive {this};
    busy_ = true;
    SdkDummyResponse answer;
    if (action == 0) {
        // The single id in the list limits the request to this task; the bulk commands send an
        // empty list with flags instead.
        auto sending = NasCloud::stopTasks(panType, {id});
        answer = co_await std::move(sending);
    } else if (action == 1) {
        auto sending = NasCloud::startTasks(panType, {id});
        answer = co_await std::move(sending);
    } else {
        auto sending = NasCloud::removeTasks(panType, {id});
        answer = co_await std::move(sending);
    }
    if (!alive) {
        co_return;
    }
    // Released before the answer is judged, so that a refusal does not block later commands.
    busy_ = false;
    if (!answer.status) {
        Log::e(QStringLiteral("cloud task command refused: %1").arg(answer.msg));
        if (services_.toast) {
            // The answer's code is turned into a message here, whereas the toast method expects a
            // text key.
            services_.toast(ErrorExtension::getErrorCode(answer.msg));
        }
        co_return;
    }
    // All three commands take the row out of the shown list at once, without waiting for another
    // read.
    removeLocally(id);
    toast(action == 0 ? QStringLiteral("cloud.pausedSuccess")
            : action == 1 ? QStringLiteral("cloud.taskStartedSuccess")
                          : QStringLiteral("cloud.taskDeletedSuccess"));
}

QCoro::Task<> BaiduTaskPage::pauseAll()
{
    if (busy_ || controller_.taskList.isEmpty()) {
        co_return;
    }
    const PageGuard alive {this};
    busy_ = true;
    // The empty id list leaves the choice of tasks to the flag.
    auto sending = NasCloud::stopTasks(controller_.panType(), {}, PanStopTasksFlags {true});
    const SdkDummyResponse answer = co_await std::move(sending);
    if (!alive) {
        co_return;
    }
    busy_ = false;
    toast(answer.status ? QStringLiteral("cloud.allTasksPaused") : QString());
}

QCoro::Task<> BaiduTaskPage::startAll()
{
    if (busy_ || controller_.taskList.isEmpty()) {
        co_return;
    }
    const PageGuard alive {this};
    busy_ = true;
    PanStartTasksFlags flags;
    // The controller's status picks the group to start: "Stopped" sets the first flag and "Failed"
    // the second, never both.
    flags.allStoppedTasks = controller_.status() == QLatin1String("Stopped");
    flags.allFailedTasks = controller_.status() == QLatin1String("Failed");
    auto sending = NasCloud::startTasks(controller_.panType(), {}, flags);
    const SdkDummyResponse answer = co_await std::move(sending);
    if (!alive) {
        co_return;
    }
    busy_ = false;
    toast(answer.status ? QStringLiteral("cloud.allTasksStart") : QString());
}

QCoro::Task<> BaiduTaskPage::clearAll()
{
    if (busy_ || controller_.taskList.isEmpty()) {
        co_return;
    }
    const PageGuard alive {this};
    busy_ = true;
    // Read once before the request, so all the flags describe the same tab.
    const QString status = controller_.status();
    PanRemoveTasksFlags flags;
    // "Active" covers two groups, running and waiting tasks, so both flags are set together; the
    // other statuses set one each.
    flags.allRunningTasks = status == QLatin1String("Active");
    flags.allWaitingTasks = status == QLatin1String("Active");
    flags.allStoppedTasks = status == QLatin1String("Stopped");
    flags.allFailedTasks = status == QLatin1String("Failed");
    flags.allFinishedTasks = status == QLatin1String("Finished");
    auto sending = NasCloud::removeTasks(controller_.panType(), {}, flags);
    const SdkDummyResponse answer = co_await std::move(sending);
    if (!alive) {
        co_return;
    }
    busy_ = false;
    if (!answer.status) {
        if (services_.toast) {
            services_.toast(ErrorExtension::getErrorCode(answer.msg));
        }
        co_return;
    }
    // Emptied only after a good answer, so a refusal leaves the rows in place.
    controller_.taskList.clear();
    toast(QStringLiteral("cloud.allTasksClear"));
}

void BaiduTaskPage::toast(const QString& key)
{
    // An empty key shows nothing; pauseAll and startAll pass one when the answer is not good.
    if (!key.isEmpty() && services_.toast) {
        services_.toast(cloudText(this, key));
    }
}

void BaiduTaskPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Texts are looked up when they are set, so a language change has to set them again.
        retranslate();
    }
    QWidget::changeEvent(event);
}

void BaiduTaskPage::retranslate()
{
    title_->setText(cloudText(this, controller_.isBaidu() ? QStringLiteral("cloud.baiduCloudSyncTask")
                                                          : QStringLiteral("cloud.mobileCloudSyncTask")));
    // The order follows the tab indexes used by renderTabs and selectTab.
    const QStringList tabKeys {QStringLiteral("mine.downloading"), QStringLiteral("mine.paused"),
        QStringLiteral("cloud.downloadFailed"), QStringLiteral("task.downloadComplete")};
    for (int index = 0; index < 4; ++index) {
        tabs_[index]->setLabel(cloudText(this, tabKeys.at(index)));
    }
    // Buttons at position 1, in bulk_ and in rowActions_, are left out: their wording depends on
    // the tab or the task, and the renderTabs call at the end sets it.
    bulk_[0]->setLabel(cloudText(this, QStringLiteral("task.pauseAll")));
    bulk_[2]->setLabel(cloudText(this, QStringLiteral("task.clearAll")));
    rowActions_[0]->setLabel(cloudText(this, QStringLiteral("onlineDownload.paused")));
    rowActions_[2]->setLabel(cloudText(this, QStringLiteral("common.delete")));
    rowActions_[3]->setLabel(cloudText(this, QStringLiteral("onlineDownload.skipDownloadDir")));
    queue_->setText(cloudText(this, QStringLiteral("cloud.taskQueueDue")));
    // Same order as the heading calls in columnHeader: name, size, status, operation.
    const QStringList headingKeys {QStringLiteral("common.name"), QStringLiteral("common.size"), QStringLiteral("mine.status"),
        QStringLiteral("onlineDownload.operation")};
    for (qsizetype index = 0; index < headings_.size(); ++index) {
        headings_[index]->setText(cloudText(this, headingKeys.at(index)));
    }
    empty_->setText(cloudText(this, QStringLiteral("lately.noDataAvailable")) + QStringLiteral("~"));
    renderTabs();
}

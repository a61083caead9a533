/*
 * Builds the task page and ties its parts to the selected tab and the open folder. Presses in the
 * lists go to the transfer control, while folder presses push a route on the page's own navigator.
 * Each route change starts a look-up that sets the open folder, then refreshes the location line
 * and the bulk buttons. A change of tab index refreshes the same two. The three openedJob members
 * are written together in lookUp() and read by the refresh methods and runBulk().
 */
#include "nas_task/pages/task_page.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"
#include "nas_task/controller/task_file_opt_sdk.h"
#include "nas_task/controller/task_sdk.h"
#include "nas_task/pages/location_line.h"
#include "nas_task/pages/net_connection_widget.h"
#include "nas_task/pages/sub_task_list.h"
#include "nas_task/pages/task_container.h"
#include "nas_task/pages/task_delete_confirm.h"
#include "nas_task/pages/task_tab_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace {

// The route of the tab bodies, and also the prefix openFolder() puts before a job id.
const QString rootRoute = QStringLiteral("/");

ControllerRegistry& registryOf(const PageContext& context)
{
    return context.controllers != nullptr ? *context.controllers : ControllerRegistry::global();
}

// The job id of a route name: its last path segment as a number.
std::optional<qint64> jobIdOf(const QString& name)
{
    // "/42" gives 42. "/" has an empty last segment, which is no number, so the result is empty
    // and stands for the tab bodies.
    const QString last = name.section(QLatin1Char('/'), -1);
    bool ok = false;
    const qint64 id = last.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Turns the statuses into plain codes that fit in a route's QVariant argument; statusesOf() turns
// them back.
QVariantList statusArgument(const std::vector<TaskletStatus>& statuses)
{
    QVariantList codes;
    for (const TaskletStatus status : statuses) {
        codes.append(taskletStatusCode(status));
    }
    return codes;
}

// The statuses of a route argument: a list of status codes; anything else gives none.
std::vector<TaskletStatus> statusesOf(const QVariant& argument)
{
    static constexpr std::array<TaskletStatus, 8> all {TaskletStatus::waiting, TaskletStatus::prepared,
        TaskletStatus::sent, TaskletStatus::sendFailed, TaskletStatus::running, TaskletStatus::pause,
        TaskletStatus::cancel, TaskletStatus::complete};
    std::vector<TaskletStatus> statuses;
    if (argument.typeId() != QMetaType::QVariantList) {
        return statuses;
    }
    for (const QVariant& code : argument.toList()) {
        for (const TaskletStatus status : all) {
            // A code that matches none of the eight statuses is dropped, and the order of the
            // argument is kept.
            if (code.toLongLong() == taskletStatusCode(status)) {
                statuses.push_back(status);
            }
        }
    }
    return statuses;
}

// Accepts both kinds of slash and ignores trailing ones: "C:\\a\\b\\" gives "b". A lone "/" is not
// chopped further and gives an empty string, as does an empty path.
QString lastSegment(const QString& path)
{
    QString normal = path;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (normal.endsWith(QLatin1Char('/')) && normal.size() > 1) {
        normal.chop(1);
    }
    return normal.section(QLatin1Char('/'), -1);
}

// What the page's controls need that the caller did not give: the removal question of this
// page, and the file page on the router the page is on.
TransferControl::Services completed(TransferControl::Services services, const PageContext& context)
{
    // Only gaps are filled, so a service given by the caller wins.
    if (!services.confirmRemoval) {
        services.confirmRemoval = [] { return TaskDeleteConfirm::ask(); };
    }
    if (!services.openDeviceFolder && context.router != nullptr) {
        // The router holds the page (and so this control) among its pages: it outlives both.
        Router* router = context.router;
        services.openDeviceFolder = [router](const QString& place) {
            router->push(QStringLiteral("/file"), {}, {{QStringLiteral("path"), place}});
        };
    }
    return services;
}

// The disabled border takes the colour of the fill, so the outline disappears along with the
// strong text colour.
QString bulkButtonStyle()
{
    const NasPalette& colours = NasPalette::current();
    return QStringLiteral("QPushButton{background:%1;border:1px solid %2;border-radius:4px;padding:0 12px;font-size:16px;color:%3;}"
                          "QPushButton:hover{background:%4;}"
                          "QPushButton:disabled{background:%1;border-color:%1;color:%5;}")
        .arg(cssColor(colours.surfaceMuted), cssColor(colours.border), cssColor(colours.strongText),
            cssColor(colours.accentPale), cssColor(colours.placeholder));
}

} // namespace

TaskPage::TaskPage(const PageContext& context, QWidget* parent, TransferControl::Services services)
    : QWidget(parent)
    , controller_(registryOf(context).find<TaskSdk>())
    , fileOpt_(registryOf(context).find<TaskFileOptSdk>())
    , control_(new TransferControl(completed(std::move(services), context), this))
{
    setObjectName(QStringLiteral("taskPage"));
    ControllerRegistry& registry = registryOf(context);
    if (controller_ == nullptr) {
        // Used alone (without the home window): a controller of its own.
        controller_ = TaskSdk::registerIn(registry);
    }
    if (fileOpt_ == nullptr) {
        fileOpt_ = TaskFileOptSdk::registerIn(registry);
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("taskPageContent"));
    // In a narrower window the content keeps this width and the scroll area moves it sideways.
    content->setMinimumWidth(minimumPageWidth);
    scroll->setWidget(content);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 16, 24, 0);
    column->setSpacing(12);

    // Placed after the fallback registration above, because the controller is dereferenced here.
    tabBar_ = new TaskTabBar(*controller_, [this](int index) { selectTab(index); }, content);
    column->addWidget(tabBar_);
    connection_ = new NetConnectionWidget(nullptr, content);
    column->addWidget(connection_);

    auto* locationRow = new QHBoxLayout();
    locationRow->setSpacing(20);
    location_ = new LocationLine(content);
    location_->setObjectName(QStringLiteral("location"));
    NasTextStyles::get606266Style(14).applyTo(location_);
    connect(location_, &QLabel::linkActivated, this, [this] { backToLists(); });
    locationRow->addWidget(location_, 1);
    bulkRow_ = new QHBoxLayout();
    bulkRow_->setSpacing(20);
    locationRow->addLayout(bulkRow_);
    column->addLayout(locationRow);

    navigator_ = new Router(context, content);
    navigator_->setObjectName(QStringLiteral("taskNavigator"));
    navigator_->addRoutes({RouteEntry {rootRoute, [this](const RouteContext& route) { return buildPage(route.name, route.arguments); }}});
    column->addWidget(navigator_, 1);
    // Connected before the first push, so that the opening navigation is not missed. The route
    // builder needs the controllers and the transfer control, which are set by now.
    connect(navigator_, &Router::routeChanged, this, &TaskPage::onRouteChanged);
    navigator_->push(rootRoute);

    // The bulk buttons are built through this binding and nowhere else, as they depend on the tab
    // index alone.
    controller_->currentIndex.bind(this, [this] {
        refreshLocation();
        refreshBulkButtons();
    });
    auto recount = controller_->recountBadges();
    Q_UNUSED(recount)
}

TaskPage::~TaskPage() = default;

// The navigator's builder for both kinds of page: a name without a job id gives the tab bodies,
// one with an id gives that folder's entries. The row kind passed to the control differs, so it
// can tell a whole task from an entry of one.
QWidget* TaskPage::buildPage(const QString& name, const QVariant& arguments)
{
    const std::optional<qint64> id = jobIdOf(name);
    if (!id) {
        auto* container = new TaskContainer(*controller_, fileOpt_.get());
        container_ = container;
        connect(container, &TaskContainer::listsChanged, this, &TaskPage::refreshBulkEnabled);
        connect(container, &TaskContainer::buttonPressed, this, [this](const JobDetail& job, transfer_rules::RowButton button) {
            auto pressing = control_->press(job, task_rows::RowKind::task, button);
            Q_UNUSED(pressing)
        });
        connect(container, &TaskContainer::folderOpened, this, &TaskPage::openFolder);
        return container;
    }
    auto* entries = new SubTaskList(*id, statusesOf(arguments));
    connect(entries, &JobListWidget::buttonPressed, this, [this](const JobDetail& job, transfer_rules::RowButton button) {
        auto pressing = control_->press(job, task_rows::RowKind::subTask, button);
        Q_UNUSED(pressing)
    });
    return entries;
}

// Each folder gets its own route, job 42 becoming "/42", which jobIdOf() reads back. The route is
// added once and found again later. The statuses travel as the push argument and not in the route,
// so a later opening can bring different ones.
void TaskPage::openFolder(qint64 jobId, const std::vector<TaskletStatus>& statuses)
{
    const QString name = rootRoute + QString::number(jobId);
    if (navigator_->findRoute(name) == nullptr) {
        navigator_->addRoutes({RouteEntry {name,
            [this](const RouteContext& route) { return buildPage(route.name, route.arguments); },
            RouteTransition::fromRight}});
    }
    navigator_->push(name, statusArgument(statuses));
}

void TaskPage::backToLists()
{
    navigator_->popUntil(rootRoute);
}

// An open folder belongs to the tab it was opened from, so it is left before the index moves.
void TaskPage::selectTab(int index)
{
    backToLists();
    controller_->currentIndex.set(index);
}

void TaskPage::onRouteChanged(const QString& name)
{
    const quint64 sequence = ++navigations_;
    auto looking = lookUp(jobIdOf(name), sequence);
    Q_UNUSED(looking)
}

// Sets the open folder for one navigation; no id means the tab bodies are shown. The page may be
// destroyed during either wait, so the guard is checked after each co_await before a member is
// touched.
QCoro::Task<> TaskPage::lookUp(std::optional<qint64> id, quint64 sequence)
{
    const PageGuard alive {this, controller_.get()};
    std::optional<JobDetail> job;
    if (id) {
        auto reading = control_->jobById(*id);
        job = co_await std::move(reading);
        if (!alive) {
            co_return;
        }
    }
    // If navigation 5 to "/42" is still reading when the user goes back, that is navigation 6.
    // When 5 resumes, 5 differs from 6 and it ends here without putting the folder back.
    if (sequence != navigations_) {
        co_return;
    }
    // The id alone tells whether a folder is open. If the job was not found the id stays set while
    // job and path are empty, and the location line gets an empty folder name.
    openedJobId_ = id;
    openedJob_ = job;
    openedJobPath_ = job ? std::optional<QString>(job->src()) : std::nullopt;
    refreshLocation();
    refreshBulkEnabled();
    auto recount = controller_->recountBadges();
    // Listeners hear of the change after the members are set and the recount has ended.
    co_await std::move(recount);
    if (!alive) {
        co_return;
    }
    Q_EMIT openedJobChanged();
}

void TaskPage::refreshLocation()
{
    const auto& t = nas_file_manager::t(this);
    const QString title = t[controller_->currentTab().titleKey].text().value_or(QString());
    std::optional<QString> folder;
    if (openedJobId_) {
        folder = lastSegment(openedJobPath_.value_or(QString()));
    }
    location_->setParts(t.mine().currentLocation(), title, std::move(folder));
}

// Replaces the whole row of buttons with those of the current tab. The old ones are taken out of
// the layout at once but deleted later, from the event loop.
void TaskPage::refreshBulkButtons()
{
    for (QPushButton* button : bulkButtons_) {
        bulkRow_->removeWidget(button);
        button->deleteLater();
    }
    bulkButtons_.clear();
    const auto& t = nas_file_manager::t(this);
    for (const TaskBulkButton& bulk : taskBulkButtons(controller_->currentIndex.value())) {
        auto* button = new QPushButton(t[bulk.labelKey].text().value_or(QString()), this);
        // The object name doubles as the label key; retranslateBulkButtons() reads it to find the
        // new text.
        button->setObjectName(bulk.labelKey);
        button->setIcon(QIcon(AssetLoader::pixmap(bulk.icon, QSize(20, 20), devicePixelRatioF())));
        button->setIconSize(QSize(20, 20));
        button->setFixedHeight(36);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(bulkButtonStyle());
        const TaskBulkAction action = bulk.action;
        connect(button, &QPushButton::clicked, this, [this, action] {
            auto running = runBulk(action);
            Q_UNUSED(running)
        });
        bulkRow_->addWidget(button);
        bulkButtons_.push_back(button);
    }
    // New buttons start out enabled, so the state has to be applied again.
    refreshBulkEnabled();
}

// With a folder open, before the container exists, or while the tab's list is not known to be
// empty, the buttons stay enabled.
void TaskPage::refreshBulkEnabled()
{
    // Nothing to start, pause or clear in a tab whose list is known to be empty.
    const bool empty = !openedJobId_ && container_ != nullptr && container_->isTabKnownEmpty(controller_->currentIndex.value());
    for (QPushButton* button : bulkButtons_) {
        button->setEnabled(!empty);
    }
}

// Changes the texts in place, so the buttons keep their connections and enabled state.
void TaskPage::retranslateBulkButtons()
{
    const auto& t = nas_file_manager::t(this);
    for (QPushButton* button : bulkButtons_) {
        button->setText(t[button->objectName()].text().value_or(QString()));
    }
}

void TaskPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The location line and the buttons hold finished strings, which do not follow the language by
    // themselves.
    if (event->type() == QEvent::LanguageChange) {
        refreshLocation();
        retranslateBulkButtons();
    }
}

// After the wait this coroutine touches its local result and no member, so it needs no guard of
// its own.
QCoro::Task<TransferControl::Outcome> TaskPage::runBulk(TaskBulkAction action)
{
    // The tab and the open folder as they are now: the answer of a question may come later.
    auto running = control_->runBulk(action, controller_->currentTab(), openedJobId_, openedJob_);
    const TransferControl::Outcome outcome = co_await std::move(running);
    co_return outcome;
}

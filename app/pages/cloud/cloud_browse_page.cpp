/*
 * Browses one cloud drive, imports chosen entries to the device and handles sign-in and unbinding;
 * sdk_->isBaidu() picks the keys and texts of the drive. stack_ is the path walked, states_ holds
 * a BaiduState per folder key, and model_ shows the top one. Navigation ends in showFolder(),
 * which starts a reload, and render() derives the browse view from the binding, the top state and
 * loading_. The coroutines check a PageGuard after each wait, since the page may be gone by then.
 * The constructor opens no folder: start() has to follow it.
 */
#include "app/pages/cloud/cloud_browse_page.h"

#include "app/pages/cloud/cloud_scheme_links.h"
#include "app/pages/poster/poster_sdk.h"
#include "app/pages/poster/scrape/poster_library_sources.h"
#include "nas_core/state/controller_registry.h"

#include "app/pages/cloud/baidu_state.h"
#include "app/pages/cloud/baidu_task_page.h"
#include "app/pages/cloud/cloud_binding_widgets.h"
#include "app/pages/cloud/cloud_breadcrumb.h"
#include "app/pages/cloud/cloud_folder_model.h"
#include "app/pages/cloud/cloud_texts.h"
#include "app/pages/cloud/long_press.h"
#include "app/pages/widgets/file_dialogs/file_dialogs.h"
#include "app/util/system_open.h"
#include "nas_cloud_drive/cloud_binding_success_event.h"
#include "nas_cloud_drive/cloud_platform.h"
#include "nas_cloud_drive/cloud_sign_in_hub.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_parts.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/utils/toast.h"
#include "nas_router/router.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The window's loading box with `text` for as long as it lives.
class LoadingBox {
public:
    // Made as a local of a coroutine, the box closes on each way out, including the early return
    // when the page has gone during a wait.
    explicit LoadingBox(const QString& text) { DialogUtil::showCustomLoadingDialog(text); }
    ~LoadingBox() { DialogUtil::dismissCustomLoadingDialog(); }
    // A copy would dismiss the box a second time, so copying is ruled out.
    LoadingBox(const LoadingBox&) = delete;
    LoadingBox& operator=(const LoadingBox&) = delete;
};

// These values are used as indexes into body_, so their order has to match the addWidget() calls
// in the constructor: notBound_, views_, messageBox_.
enum BodyPage { notBoundPage, folderPage, messagePage };

} // namespace

CloudBrowsePage::Services CloudBrowsePage::routeServices(const RouteContext& context)
{
    Services services;
    // A route without its own registry falls back to the global one. The lambda below keeps the
    // bare pointer, so the registry has to outlive the returned services.
    ControllerRegistry* registry = context.controllers != nullptr ? context.controllers : &ControllerRegistry::global();
    // Hands over a lookup instead of the PosterWallSdk itself, so the controller need not exist
    // yet when the route is built.
    services.sdk.removeLibrarySources =
        PosterLibrarySources::remover([registry] { return registry->find<PosterWallSdk>(); });
    return services;
}

// `sdk` must not be null: prefixed(), drive() and driveNameKey() read it from the first line of
// the body on.
CloudBrowsePage::CloudBrowsePage(const RouteContext& context, Services services, std::unique_ptr<CloudSdk> sdk, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , services_(std::move(services))
    , sdk_(std::move(sdk))
{
    setObjectName(prefixed("Page"));
    CloudPlatform::setPlatform(drive());
    // A hub passed in through the services is used as it is; only the shared one needs the
    // application's link wiring. hub() makes the same choice later.
    if (services_.hub == nullptr) {
        CloudSchemeLinks::wireApplicationHub();
    }
    // A child widget does not paint its palette's window colour unless this is set.
    setAutoFillBackground(true);
    QPalette surface = palette();
    surface.setColor(QPalette::Window, NasPalette::current().surface);
    setPalette(surface);
    setMinimumWidth(680);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Index 0 is the browse side and index 1 the task page. showTasks() relies on that order of
    // the addWidget() calls.
    pages_ = new QStackedWidget(this);
    outer->addWidget(pages_);

    auto* browse = new QWidget(pages_);
    auto* column = new QVBoxLayout(browse);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(6);
    auto* top = new QHBoxLayout();
    top->setContentsMargins(24, 0, 24, 0);
    back_ = dialog_parts::iconButton(QStringLiteral("login/icon_arrow_left"), 22,
        QCoreApplication::translate("QPlatformTheme", "Back"),
        [this] {
            if (context_.router != nullptr) {
                context_.router->back();
            }
        },
        browse);
    back_->setObjectName(prefixed("Back"));
    title_ = dialog_parts::title(QString(), browse, 18);
    // Reads the selection at the press. An empty list is passed on as well, because
    // importEntries() answers it with a hint to choose something.
    import_ = dialog_parts::filledButton(QString(), [this] {
        BaiduState* state = shownState();
        // A QCoro task starts at the call and runs on when its Task object is dropped, so the
        // handlers here do not wait for it. The list is taken by value and lives in the coroutine.
        auto importing = importEntries(state != nullptr ? state->selectedEntries() : QList<SdkPanListData> {});
        (void)importing;
    }, browse, 200, 36, false);
    import_->setObjectName(prefixed("Import"));
    top->addWidget(back_);
    top->addWidget(title_);
    top->addStretch(1);
    top->addWidget(import_);
    column->addLayout(top);

    user_ = new CloudUserWidget(browse);
    connect(user_, &CloudUserWidget::unbindRequested, this, [this] {
        auto leaving = unbind();
        (void)leaving;
    });
    connect(user_, &CloudUserWidget::tasksRequested, this, [this] { showTasks(true); });
    column->addWidget(user_);
    breadcrumb_ = new CloudBreadcrumb(driveNameKey(), browse);
    connect(breadcrumb_, &CloudBreadcrumb::targetClicked, this, &CloudBrowsePage::goTo);
    // Only flips the flag; the isTable connection further down calls render(), which swaps the
    // view.
    connect(breadcrumb_, &CloudBreadcrumb::viewToggled, this, [this] { sdk_->isTable.set(!sdk_->isTable.value()); });
    column->addWidget(breadcrumb_);

    body_ = new QStackedWidget(browse);
    notBound_ = new NotBoundAccountWidget(drive(), body_);
    connect(notBound_, &NotBoundAccountWidget::loginRequested, this, [this] {
        DialogHost* host = context_.dialogs;
        if (host == nullptr) {
            return;
        }
        DialogOptions options;
        // A press beside the dialog does not close it, so it is left through its close button or
        // by bindWith().
        options.clickMaskDismiss = false;
        host->show(DialogBaiduLoginWidget::tag,
            [this, host] {
                auto* dialog = new DialogBaiduLoginWidget(drive());
                connect(dialog, &DialogBaiduLoginWidget::closeRequested, host, [host] { host->close(DialogBaiduLoginWidget::tag); });
                connect(dialog, &DialogBaiduLoginWidget::loginPressed, this, [this] {
                    auto signing = signIn();
                    (void)signing;
                });
                return dialog;
            },
            std::move(options));
    });
    body_->addWidget(notBound_);

    views_ = new QStackedWidget(body_);
    table_ = new QTableView(views_);
    table_->setObjectName(prefixed("Table"));
    // What is chosen lives in BaiduState::selected. Turning off the table's own selection avoids a
    // second, diverging one.
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setShowGrid(false);
    table_->verticalHeader()->hide();
    table_->setTextElideMode(Qt::ElideMiddle);
    table_->setWordWrap(false);
    // Without this policy Qt does not emit customContextMenuRequested, which the loop below
    // connects.
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->setIconSize(QSize(28, 28));
    table_->verticalHeader()->setDefaultSectionSize(44);
    // The file lists' look: no frame, a quiet header of left-aligned captions, hairlines
    // between the rows.
    {
        const NasPalette& palette = NasPalette::current();
        table_->setFrameShape(QFrame::NoFrame);
        table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table_->horizontalHeader()->setHighlightSections(false);
        table_->horizontalHeader()->setFixedHeight(40);
        table_->setStyleSheet(QStringLiteral("QTableView { background: %1; border: none; }"
                                             "QTableView::item { border-bottom: 1px solid %2; padding-right: 8px; }"
                                             "QHeaderView::section { background: %3; color: %4; border: none;"
                                             " border-bottom: 1px solid %5; padding: 0 8px; font-weight: 600; }")
                .arg(cssColor(palette.surface), cssColor(palette.hairline), cssColor(palette.surfaceMuted),
                    cssColor(palette.mutedText), cssColor(palette.divider)));
    }
    grid_ = new QListView(views_);
    grid_->setObjectName(prefixed("Grid"));
    grid_->setViewMode(QListView::IconMode);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setIconSize(QSize(76, 76));
    grid_->setGridSize(QSize(130, 162));
    grid_->setUniformItemSizes(true);
    // Icon mode lets the user drag items about by default; Static pins them to the grid.
    grid_->setMovement(QListView::Static);
    grid_->setFlow(QListView::LeftToRight);
    grid_->setSpacing(10);
    grid_->setWordWrap(true);
    grid_->setTextElideMode(Qt::ElideRight);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both views get the same handlers and later the same model, so table and grid behave alike
    // and switching between them loses nothing.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(table_), static_cast<QAbstractItemView*>(grid_)}) {
        connect(view, &QAbstractItemView::activated, this, &CloudBrowsePage::entryActivated);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) { contextMenuAt(at, view, true); });
        // A long press opens the same menu and leaves the selection as it is.
        auto* hold = new LongPress(view->viewport(), services_.sdk.clock);
        connect(hold, &LongPress::held, this, [this, view](const QPoint& at) { contextMenuAt(at, view, false); });
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, view](int value) {
            BaiduState* state = shownState();
            // Asks for more only when the bar has reached its end. loading_ keeps further scroll
            // signals, and a running reload(), from starting a second read.
            if (state == nullptr || loading_ || state->noMore().value() || value < view->verticalScrollBar()->maximum()) {
                return;
            }
            // Page and state are passed as parameters, not captured. The closure is a temporary
            // that is gone after the first suspension, while parameters are copied into the
            // coroutine and stay valid across the wait.
            auto more = [](CloudBrowsePage* self, BaiduState* shown) -> QCoro::Task<> {
                const PageGuard alive {self};
                self->loading_ = true;
                // Pages count from 0, as reload() shows, so the number of pages already read is
                // the index of the next: with pages 0 and 1 read, it asks for 2.
                auto reading = shown->reload(shown->pageCount());
                co_await std::move(reading);
                if (!alive) {
                    co_return;
                }
                self->loading_ = false;
                self->render();
            }(this, state);
            (void)more;
        });
    }
    views_->addWidget(table_);
    views_->addWidget(grid_);
    body_->addWidget(views_);

    messageBox_ = new QWidget(body_);
    auto* messageColumn = new QVBoxLayout(messageBox_);
    messageColumn->setAlignment(Qt::AlignCenter);
    message_ = dialog_parts::body(QString(), messageBox_, Qt::AlignCenter);
    message_->setObjectName(prefixed("Message"));
    message_->setWordWrap(true);
    // One button with two duties, matching the label render() gives it. After expired access,
    // reading again would not help, so the press is passed to the sign-in button, which already
    // knows how to build the dialog. In other cases the folder is read again.
    retry_ = dialog_parts::outlinedButton(QString(), [this] {
        BaiduState* state = shownState();
        if (state != nullptr && state->accessExpired.value()) {
            notBound_->loginButton()->click();
            return;
        }
        auto again = reload();
        (void)again;
    }, messageBox_, 160, 36);
    retry_->setObjectName(prefixed("Retry"));
    messageColumn->addWidget(message_);
    messageColumn->addWidget(retry_, 0, Qt::AlignCenter);
    body_->addWidget(messageBox_);
    column->addWidget(body_, 1);
    pages_->addWidget(browse);

    // The task page works on this page's controller by reference, so both sides see the same bound
    // account and task list.
    tasks_ = new BaiduTaskPage(*sdk_, BaiduTaskPage::Services {services_.toast, context_.router}, pages_);
    connect(tasks_, &BaiduTaskPage::backRequested, this, [this] { showTasks(false); });
    pages_->addWidget(tasks_);

    connect(&sdk_->isBound, &Observable::changed, this, &CloudBrowsePage::render);
    connect(&sdk_->isTable, &Observable::changed, this, &CloudBrowsePage::render);
    connect(&sdk_->activeNum, &Observable::changed, this, [this] { user_->setActiveTasks(sdk_->activeNum.value()); });
    // The two drives identify an account by different fields of the same record: Baidu by its
    // name, the other by msisdn.
    connect(sdk_.get(), &CloudSdk::userInfoChanged, this, [this] {
        user_->setAccountName(sdk_->isBaidu() ? sdk_->userInfo().baiduName() : sdk_->userInfo().msisdn());
    });
    connect(&hub(), &CloudSignInHub::signInReturned, this, [this](EnumCloudPlatform drive, const QString& secret) {
        // The hub can be shared, so the signal also arrives for sign-ins of the other drive, and
        // those are not this page's to bind.
        if (drive != this->drive()) {
            return;
        }
        auto binding = bindWith(secret);
        (void)binding;
    });
    // The handler holds this page, so the subscription is kept as a member and ends with it.
    bindingEvents_ = NasEventBus::on<CloudBindingSuccessEvent>([this](const CloudBindingSuccessEvent&) {
        auto again = reload();
        (void)again;
    });

    // Needs all the widgets above, because it goes on to render(). No folder is open yet: model_
    // and shownState() are still null, and both functions allow for that.
    retranslate();
}

CloudBrowsePage::~CloudBrowsePage()
{
    sdk_->onClose();
}

// Opens the folder from the route's "path" query, or the root. With path "/a/b" the stack holds
// that single folder and not its parents, and the empty name makes the key stand in as its title.
void CloudBrowsePage::start()
{
    const QString first = context_.query.value(QStringLiteral("path"));
    showFolder(first.isEmpty() ? QStringLiteral("/") : first, QString());
    sdk_->startTask();
}

EnumCloudPlatform CloudBrowsePage::drive() const
{
    return sdk_->isBaidu() ? EnumCloudPlatform::baiduCloud : EnumCloudPlatform::mobile139;
}

QString CloudBrowsePage::driveNameKey() const
{
    return sdk_->isBaidu() ? QStringLiteral("cloud.baiduCloud") : QStringLiteral("cloud.mobileCloud");
}

// Builds object names per drive: "Page" becomes "baiduCloudPage" or "mobileCloudPage", so pages of
// both drives can be told apart.
QString CloudBrowsePage::prefixed(const char* name) const
{
    return (sdk_->isBaidu() ? QStringLiteral("baiduCloud") : QStringLiteral("mobileCloud")) + QLatin1String(name);
}

QList<QString> CloudBrowsePage::folderStack() const
{
    QList<QString> keys;
    for (const Folder& folder : stack_) {
        keys.append(folder.key);
    }
    return keys;
}

CloudSignInHub& CloudBrowsePage::hub() const
{
    return services_.hub != nullptr ? *services_.hub : CloudSignInHub::instance();
}

// Null until the first folder is shown. states_ owns the object, and goTo() or a new showFolder()
// for the same key destroys it, so fetch it again after a wait, as importEntries() does.
BaiduState* CloudBrowsePage::shownState() const
{
    if (stack_.isEmpty()) {
        return nullptr;
    }
    const auto found = states_.find(stack_.back().key);
    return found == states_.end() ? nullptr : found->second.get();
}

// Puts a folder on top of the stack with a fresh state and model, then starts reading it. Nothing
// is reused from an earlier visit, so the selection starts empty and the entries come from the
// device again.
void CloudBrowsePage::showFolder(const QString& key, const QString& name)
{
    stack_.append(Folder {key, name.isEmpty() ? key : name});
    stackChanged(stack_);
    auto state = std::make_unique<BaiduState>(key);
    BaiduState* shown = state.get();
    states_[key] = std::move(state);
    // A changed selection only affects the import button's label and colours, which render() sets.
    connect(&shown->selected, &Observable::changed, this, &CloudBrowsePage::render);
    model_ = std::make_unique<CloudFolderModel>(shown);
    table_->setModel(model_.get());
    grid_->setModel(model_.get());
    grid_->setModelColumn(CloudFolderModel::nameColumn);
    // Has to follow setModel(): the header has no sections to size before a model supplies
    // columns.
    table_->horizontalHeader()->setSectionResizeMode(CloudFolderModel::nameColumn, QHeaderView::Stretch);
    table_->setColumnWidth(CloudFolderModel::timeColumn, 200);
    table_->setColumnWidth(CloudFolderModel::sizeColumn, 100);
    breadcrumb_->setParts(breadcrumbOf(stack_));
    auto loading = reload();
    (void)loading;
}

void CloudBrowsePage::openFolder(const QString& key, const QString& name)
{
    showFolder(key, name);
}

// Goes back to a folder on the stack or jumps to a new one. With "/", "/a", "/a/b" open, going to
// "/a" drops "/a/b" and its state, takes "/a" off too and lets showFolder() put it back freshly
// read. A key that is not on the stack, such as a parent of the start path, clears everything and
// becomes the only folder.
void CloudBrowsePage::goTo(const QString& key)
{
    const qsizetype at = folderStack().indexOf(key);
    QString name;
    if (at >= 0) {
        while (stack_.size() > at + 1) {
            states_.erase(stack_.takeLast().key);
        }
        // The name is saved because showFolder() would otherwise fall back to showing the key.
        name = stack_.takeLast().name;
    } else {
        stack_.clear();
        states_.clear();
    }
    showFolder(key, name);
}

QCoro::Task<> CloudBrowsePage::reload()
{
    BaiduState* state = shownState();
    if (state == nullptr) {
        co_return;
    }
    const PageGuard alive {this};
    const QString key = state->path();
    // Set before render(), so the page shows its waiting text at once and the scroll handler holds
    // back.
    loading_ = true;
    render();
    auto reading = state->reload(0);
    co_await std::move(reading);
    if (!alive) {
        co_return;
    }
    auto account = sdk_->getUserInfo();
    co_await std::move(account);
    if (!alive) {
        co_return;
    }
    // Cleared only when both the folder and the account have answered. Earlier, render() would
    // show the not-bound panel while the account is still being asked for.
    loading_ = false;
    render();
}

// Picks the body by the first case that fits: not bound, entries present, loading, access expired,
// another error, empty folder. The order matters, since several can hold at once.
void CloudBrowsePage::render()
{
    BaiduState* state = shownState();
    const bool bound = sdk_->isBound.value();
    user_->setVisible(bound);
    breadcrumb_->setVisible(bound);
    // Hidden only for an unbound Baidu drive; the other drive keeps the button in either state.
    import_->setVisible(bound || !sdk_->isBaidu());
    breadcrumb_->setTable(sdk_->isTable.value());
    views_->setCurrentWidget(sdk_->isTable.value() ? static_cast<QWidget*>(table_) : grid_);
    if (state != nullptr) {
        // The label carries the count only when something is chosen: three entries add " (3)",
        // none adds nothing.
        const auto chosen = state->selected.value().size();
        import_->setLabel(cloudText(this, QStringLiteral("cloud.downloadTo")) + (chosen > 0 ? QStringLiteral(" (%1)").arg(chosen) : QString()));
        // Filled while something is selected, outlined otherwise; it takes presses in both looks.
        const NasPalette& colours = NasPalette::current();
        if (chosen > 0) {
            import_->setColors(colours.onAccent, colours.accent, std::nullopt);
        } else {
            import_->setColors(colours.accent, colours.surface, ButtonSide {colours.accent, 1});
        }
    }
    // Expired access is let through even when unbound, so that the branch below can explain it and
    // offer the sign-in.
    if (!bound && !(state != nullptr && state->accessExpired.value())) {
        body_->setCurrentIndex(loading_ ? messagePage : notBoundPage);
        message_->setText(cloudText(this, QStringLiteral("cloud.loggingIn")));
        retry_->hide();
        return;
    }
    // Entries win over loading and errors: rows already read stay on screen while a further page
    // is fetched or fails.
    if (state != nullptr && !state->items().isEmpty()) {
        body_->setCurrentIndex(folderPage);
        return;
    }
    body_->setCurrentIndex(messagePage);
    // Hidden first and shown again only by the two branches that give the button a label and a
    // purpose.
    retry_->hide();
    if (loading_) {
        message_->setText(QStringLiteral("…"));
    } else if (state != nullptr && state->accessExpired.value()) {
        message_->setText(ErrorExtension::getErrorCode(BaiduState::accessExpiredCode));
        retry_->setLabel(cloudText(this, sdk_->isBaidu() ? QStringLiteral("cloud.loginBaiduCloud") : QStringLiteral("cloud.loginMobileCloudAccount")));
        retry_->show();
    } else if (state != nullptr && !state->error.value().isEmpty()) {
        message_->setText(ErrorExtension::getErrorCode(state->error.value()));
        retry_->setLabel(cloudText(this, QStringLiteral("login.retry")));
        retry_->show();
    } else {
        message_->setText(cloudText(this, QStringLiteral("lately.noDataAvailable")) + QStringLiteral("~"));
    }
}

void CloudBrowsePage::entryActivated(const QModelIndex& index)
{
    BaiduState* state = shownState();
    // The row is checked against the state as it is now, since the list may have changed after the
    // view made its index.
    if (state == nullptr || !index.isValid() || index.row() >= state->items().size()) {
        return;
    }
    // Copied out of the list, so the entry stays usable whatever the calls below do to the state.
    const SdkPanListData entry = state->items().at(index.row());
    if (entry.isFolder()) {
        const QString key = folderKeyOf(entry);
        // A folder without a key cannot be opened, and the press is ignored.
        if (!key.isEmpty()) {
            openFolder(key, entry.getString("file_name"));
        }
        return;
    }
    // Activating a file selects or deselects it; the import button follows through the `selected`
    // signal.
    state->toggle(entry);
}

void CloudBrowsePage::contextMenuAt(const QPoint& position, QWidget* view, bool selectAlone)
{
    auto* itemView = qobject_cast<QAbstractItemView*>(view);
    BaiduState* state = shownState();
    const QModelIndex index = itemView != nullptr ? itemView->indexAt(position) : QModelIndex();
    if (state == nullptr || !index.isValid() || index.row() >= state->items().size()) {
        return;
    }
    const SdkPanListData entry = state->items().at(index.row());
    // importEntries() drops entries without fs_id, so a menu for one could do nothing.
    if (entry.getString("fs_id").isEmpty()) {
        return;
    }
    if (selectAlone) {
        // Cleared before the toggle. If the entry was already chosen, toggle() alone would
        // deselect it.
        state->selectAll(false);
        state->toggle(entry);
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const PageGuard alive {this};
    // popup() returns at once and the choice comes later, so the action keeps its own copy of the
    // entry and a guard for the page.
    menu->addAction(cloudText(this, QStringLiteral("cloud.downloadTo")), this, [this, entry, alive] {
        if (!alive) {
            return;
        }
        auto importing = importEntries({entry});
        (void)importing;
    });
    // `position` is relative to the viewport, not to the view with its header and frame, so the
    // viewport has to do the mapping.
    menu->popup(itemView->viewport()->mapToGlobal(position));
}

QCoro::Task<> CloudBrowsePage::importEntries(QList<SdkPanListData> entries)
{
    // Holds from the folder dialog until the device has answered, so a second press cannot open
    // another dialog or create the task twice.
    if (importing_) {
        co_return;
    }
    QList<PathInfoL> chosen;
    for (const SdkPanListData& entry : entries) {
        if (!entry.getString("fs_id").isEmpty()) {
            chosen.append(entry.pathInfo());
        }
    }
    if (chosen.isEmpty()) {
        toast(cloudText(this, QStringLiteral("cloud.selectFileOrFolderToDownload")));
        co_return;
    }
    const PageGuard alive {this};
    importing_ = true;
    std::optional<QString> folder;
    if (services_.chooseFolder) {
        auto choosing = services_.chooseFolder();
        folder = co_await std::move(choosing);
    } else {
        FileDialogs::Services files;
        files.host = context_.dialogs;
        // The shared pointer lives in the coroutine across the wait and keeps the dialogs object
        // alive until the user has chosen.
        const std::shared_ptr<FileDialogs> dialogs = FileDialogs::create(std::move(files));
        auto choosing = dialogs->chooseFolder(QStringLiteral("cloud.saveFileTo"));
        folder = co_await std::move(choosing);
    }
    if (!alive) {
        co_return;
    }
    // Closing the dialog without a choice is not an error: no message, the selection stays, and
    // the flag is released for the next try.
    if (!folder || folder->isEmpty()) {
        importing_ = false;
        co_return;
    }
    const LoadingBox busy(cloudText(this, QStringLiteral("cloud.createTask")));
    auto creating = NasCloud::createDownloadTask(*folder, sdk_->panType(), chosen);
    const SdkDummyResponse answer = co_await std::move(creating);
    if (!alive) {
        co_return;
    }
    importing_ = false;
    // Looked up now, because the user may have changed folder during the wait. The selection is
    // cleared for a refusal as well as for success.
    if (BaiduState* state = shownState()) {
        state->selectAll(false);
    }
    if (!answer.status) {
        Log::e(QStringLiteral("cloud import refused: %1").arg(answer.msg));
        // A full transfer queue gets a dialog of its own; other refusals are a toast with the
        // translated code.
        if (isTransferLimit(answer.msg)) {
            showTransferLimit();
        } else {
            toast(cloudText(this, QStringLiteral("cloud.failedCreateTask")) + QStringLiteral(": ") + ErrorExtension::getErrorCode(answer.msg));
        }
        co_return;
    }
    toast(cloudText(this, QStringLiteral("mine.taskIsCreatedSuccessfully")));
    sdk_->startTask();
}

// "MSG_PAN_ERR" counts for both drives. The storage request error counts only for the non-Baidu
// drive; from Baidu it stays an ordinary failure.
bool CloudBrowsePage::isTransferLimit(const QString& code) const
{
    // The 139 cloud reports a full transfer queue as a storage request error.
    return code == QLatin1String("MSG_PAN_ERR") || (!sdk_->isBaidu() && code == QLatin1String("CLOUD_STORAGE_REQUEST_ERROR"));
}

// A notice only, so the answer to the dialog is not used.
void CloudBrowsePage::showTransferLimit()
{
    const QString title = cloudText(this, QStringLiteral("cloud.baiduNetDiskTips"));
    const QString content = cloudText(this, QStringLiteral("cloud.transferLimitReached"));
    if (services_.confirm) {
        auto telling = services_.confirm(title, content);
        (void)telling;
        return;
    }
    DialogUtil::showCommonNormalDialog(title, content, {}, this, [](std::optional<bool>) {});
}

// Asks the device for the sign-in address and opens it in the browser. The account is not bound
// here: the hub reports the return with signInReturned, and the constructor's handler passes the
// secret to bindWith().
QCoro::Task<> CloudBrowsePage::signIn()
{
    if (signingIn_) {
        co_return;
    }
    const PageGuard alive {this};
    signingIn_ = true;
    // Looked up by tag each time it is needed. The user can close the dialog while the device is
    // asked, and a pointer kept from before the wait would then dangle.
    const auto dialog = [this]() -> DialogBaiduLoginWidget* {
        return context_.dialogs != nullptr ? qobject_cast<DialogBaiduLoginWidget*>(context_.dialogs->content(DialogBaiduLoginWidget::tag))
                                           : nullptr;
    };
    if (DialogBaiduLoginWidget* shown = dialog()) {
        shown->setBusy(true);
    }
    auto asking = NasCloud::getLoginUrl(sdk_->panType());
    const SdkResponse<SdkLoginData> answer = co_await std::move(asking);
    if (!alive) {
        co_return;
    }
    // Released before the answer is judged, so each failure below leaves the button ready for
    // another try.
    signingIn_ = false;
    if (DialogBaiduLoginWidget* shown = dialog()) {
        shown->setBusy(false);
    }
    if (!answer.status) {
        Log::e(QStringLiteral("cloud sign-in page not given: %1").arg(answer.msg));
        toast(ErrorExtension::getErrorCode(answer.msg));
        co_return;
    }
    const QUrl page(answer.data.loginUrl());
    // The address comes from the device's answer, so it is tested before the system is asked to
    // open it. The loopback exception is decided by the hub and only passed along here.
    if (!CloudSignInHub::mayOpen(page, CloudSignInHub::loopbackSignInAllowed())) {
        Log::e(QStringLiteral("cloud sign-in page refused: not https"));
        toast(ErrorExtension::getErrorCode(QStringLiteral("MSG_INVALID_PARAMETER")));
        co_return;
    }
    // Registered before the browser opens, so the hub already knows the drive and the uuid when
    // the link comes back.
    hub().expect(drive(), page, answer.data.uuid());
    const bool opened = services_.openUrl ? services_.openUrl(page) : SystemOpen::openUrl(page);
    if (!opened) {
        // The sign-in stays pending: its link may still come from a browser started by hand.
        Log::e(QStringLiteral("Could not launch url"));
    }
}

// Second half of the sign-in. The dialog makes way for the loading box, and the secret is sent as
// an access token for Baidu and as a uuid for the other drive. Only a refusal is shown here; the
// page follows a new binding through isBound and CloudBindingSuccessEvent, both handled in the
// constructor.
QCoro::Task<> CloudBrowsePage::bindWith(QString secret)
{
    const PageGuard alive {this};
    if (context_.dialogs != nullptr) {
        context_.dialogs->close(DialogBaiduLoginWidget::tag);
    }
    const LoadingBox busy(cloudText(this, QStringLiteral("cloud.loggingIn")));
    PanInitCredentials credentials;
    (sdk_->isBaidu() ? credentials.accessToken : credentials.uuid) = std::move(secret);
    auto binding = sdk_->bind(std::move(credentials));
    const SdkDummyResponse answer = co_await std::move(binding);
    if (!alive) {
        co_return;
    }
    if (!answer.status) {
        toast(ErrorExtension::getErrorCode(answer.msg));
    }
}

QCoro::Task<> CloudBrowsePage::unbind()
{
    const PageGuard alive {this};
    const QString title = cloudText(this, QStringLiteral("cloud.unbindAccount"));
    const QString content = cloudText(this, QStringLiteral("cloud.confirmUnbinding"));
    std::optional<bool> agreed;
    if (services_.confirm) {
        auto asking = services_.confirm(title, content);
        agreed = co_await std::move(asking);
    } else {
        auto asking = DialogUtil::showCommonNormalDialog(title, content);
        agreed = co_await std::move(asking);
    }
    // A dismissed dialog gives an empty optional, which differs from true just as a "no" does, so
    // only a clear yes goes on.
    if (!alive || agreed != true) {
        co_return;
    }
    const LoadingBox busy(cloudText(this, QStringLiteral("cloud.loggingOut")));
    auto leaving = sdk_->unbind();
    const CloudSdk::UnbindOutcome outcome = co_await std::move(leaving);
    if (!alive) {
        co_return;
    }
    if (outcome == CloudSdk::UnbindOutcome::refused) {
        // The outcome carries no code of its own, so a general one is shown. The page stays in its
        // folder.
        toast(ErrorExtension::getErrorCode(QStringLiteral("MSG_INTERNAL_ERR")));
    } else if (!sdk_->isBaidu()) {
        // Another account's folder keys mean nothing: a new binding starts at the root.
        goTo(QStringLiteral("/"));
    }
    render();
}

void CloudBrowsePage::showTasks(bool shown)
{
    pages_->setCurrentIndex(shown ? 1 : 0);
}

// `text` is shown as it is, so callers translate it first. The service goes before the dialog
// host, and with neither the message is dropped.
void CloudBrowsePage::toast(const QString& text)
{
    if (services_.toast) {
        services_.toast(text);
    } else if (context_.dialogs != nullptr) {
        showQueuedToast(context_.dialogs, text);
    }
}

void CloudBrowsePage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void CloudBrowsePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // start() may have armed the poll before the page was first shown, and it should not be
    // started twice. After a hide it has to be started again here.
    if (!sdk_->isGlobalPollArmed()) {
        sdk_->startTask();
    }
}

void CloudBrowsePage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden page does not poll; showEvent() takes it up again.
    sdk_->stopTimer();
}

void CloudBrowsePage::retranslate()
{
    title_->setText(cloudText(this, driveNameKey()));
    // Null during construction, when no folder has been opened yet.
    if (model_) {
        model_->retranslate();
    }
    render();
}

#include "app/pages/cloud/baidu_cloud_page.h"

#include "app/pages/cloud/baidu_state.h"
#include "app/pages/cloud/baidu_task_page.h"
#include "app/pages/cloud/cloud_binding_widgets.h"
#include "app/pages/cloud/cloud_breadcrumb.h"
#include "app/pages/cloud/cloud_folder_model.h"
#include "app/pages/cloud/cloud_texts.h"
#include "app/pages/widgets/file_dialogs/file_dialogs.h"
#include "app/platform/url_scheme.h"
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

enum BodyPage { notBoundPage, folderPage, messagePage };

// Links of the application's scheme reach the application's hub once, whatever pages listen.
void wireApplicationHub()
{
    static const bool wired = [] {
        QObject::connect(&UrlScheme::instance(), &UrlScheme::linkReceived, &CloudSignInHub::instance(),
            [](const QUrl& link) { CloudSignInHub::instance().deliver(link); });
        return true;
    }();
    (void)wired;
}

} // namespace

BaiduCloudPage::BaiduCloudPage(const RouteContext& context, Services services, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , services_(std::move(services))
    , sdk_(std::make_unique<BaiduSdk>(services_.sdk))
{
    setObjectName(QStringLiteral("baiduCloudPage"));
    CloudPlatform::setPlatform(EnumCloudPlatform::baiduCloud);
    if (services_.hub == nullptr) {
        wireApplicationHub();
    }
    setAutoFillBackground(true);
    QPalette surface = palette();
    surface.setColor(QPalette::Window, NasPalette::current().surface);
    setPalette(surface);
    setMinimumWidth(680);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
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
    back_->setObjectName(QStringLiteral("baiduCloudBack"));
    title_ = dialog_parts::title(QString(), browse, 18);
    import_ = dialog_parts::filledButton(QString(), [this] {
        BaiduState* state = shownState();
        auto importing = importEntries(state != nullptr ? state->selectedEntries() : QList<SdkPanListData> {});
        (void)importing;
    }, browse, 200, 36, false);
    import_->setObjectName(QStringLiteral("baiduCloudImport"));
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
    breadcrumb_ = new CloudBreadcrumb(browse);
    connect(breadcrumb_, &CloudBreadcrumb::targetClicked, this, &BaiduCloudPage::goTo);
    connect(breadcrumb_, &CloudBreadcrumb::viewToggled, this, [this] { sdk_->isTable.set(!sdk_->isTable.value()); });
    column->addWidget(breadcrumb_);

    body_ = new QStackedWidget(browse);
    notBound_ = new NotBoundAccountWidget(body_);
    connect(notBound_, &NotBoundAccountWidget::loginRequested, this, [this] {
        DialogHost* host = context_.dialogs;
        if (host == nullptr) {
            return;
        }
        DialogOptions options;
        options.clickMaskDismiss = false;
        host->show(DialogBaiduLoginWidget::tag,
            [this, host] {
                auto* dialog = new DialogBaiduLoginWidget;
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
    table_->setObjectName(QStringLiteral("baiduCloudTable"));
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setShowGrid(false);
    table_->verticalHeader()->hide();
    table_->setTextElideMode(Qt::ElideMiddle);
    table_->setWordWrap(false);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->setIconSize(QSize(28, 28));
    table_->verticalHeader()->setDefaultSectionSize(44);
    grid_ = new QListView(views_);
    grid_->setObjectName(QStringLiteral("baiduCloudGrid"));
    grid_->setViewMode(QListView::IconMode);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setIconSize(QSize(76, 76));
    grid_->setGridSize(QSize(130, 162));
    grid_->setUniformItemSizes(true);
    grid_->setMovement(QListView::Static);
    grid_->setFlow(QListView::LeftToRight);
    grid_->setSpacing(10);
    grid_->setWordWrap(true);
    grid_->setTextElideMode(Qt::ElideRight);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(table_), static_cast<QAbstractItemView*>(grid_)}) {
        connect(view, &QAbstractItemView::activated, this, &BaiduCloudPage::entryActivated);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) { contextMenuAt(at, view); });
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, view](int value) {
            BaiduState* state = shownState();
            if (state == nullptr || loading_ || state->noMore().value() || value < view->verticalScrollBar()->maximum()) {
                return;
            }
            auto more = [](BaiduCloudPage* self, BaiduState* shown) -> QCoro::Task<> {
                const PageGuard alive {self};
                self->loading_ = true;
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
    message_->setObjectName(QStringLiteral("baiduCloudMessage"));
    message_->setWordWrap(true);
    retry_ = dialog_parts::outlinedButton(QString(), [this] {
        BaiduState* state = shownState();
        if (state != nullptr && state->accessExpired.value()) {
            notBound_->loginButton()->click();
            return;
        }
        auto again = reload();
        (void)again;
    }, messageBox_, 160, 36);
    retry_->setObjectName(QStringLiteral("baiduCloudRetry"));
    messageColumn->addWidget(message_);
    messageColumn->addWidget(retry_, 0, Qt::AlignCenter);
    body_->addWidget(messageBox_);
    column->addWidget(body_, 1);
    pages_->addWidget(browse);

    tasks_ = new BaiduTaskPage(*sdk_, BaiduTaskPage::Services {services_.toast, context_.router}, pages_);
    connect(tasks_, &BaiduTaskPage::backRequested, this, [this] { showTasks(false); });
    pages_->addWidget(tasks_);

    connect(&sdk_->isBound, &Observable::changed, this, &BaiduCloudPage::render);
    connect(&sdk_->isTable, &Observable::changed, this, &BaiduCloudPage::render);
    connect(&sdk_->activeNum, &Observable::changed, this, [this] { user_->setActiveTasks(sdk_->activeNum.value()); });
    connect(sdk_.get(), &CloudSdk::userInfoChanged, this, [this] { user_->setAccountName(sdk_->userInfo().baiduName()); });
    connect(&hub(), &CloudSignInHub::signInReturned, this, [this](EnumCloudPlatform drive, const QString& secret) {
        if (drive != EnumCloudPlatform::baiduCloud) {
            return;
        }
        auto binding = bindWith(secret);
        (void)binding;
    });
    bindingEvents_ = NasEventBus::on<CloudBindingSuccessEvent>([this](const CloudBindingSuccessEvent&) {
        auto again = reload();
        (void)again;
    });

    const QString first = context_.query.value(QStringLiteral("path"));
    showFolder(first.isEmpty() ? QStringLiteral("/") : first);
    retranslate();
    sdk_->startTask();
}

BaiduCloudPage::~BaiduCloudPage()
{
    sdk_->onClose();
}

PageFactory BaiduCloudPage::factory()
{
    return [](const RouteContext& context) -> QWidget* { return new BaiduCloudPage(context, Services {}); };
}

CloudSignInHub& BaiduCloudPage::hub() const
{
    return services_.hub != nullptr ? *services_.hub : CloudSignInHub::instance();
}

BaiduState* BaiduCloudPage::shownState() const
{
    if (stack_.isEmpty()) {
        return nullptr;
    }
    const auto found = states_.find(stack_.back());
    return found == states_.end() ? nullptr : found->second.get();
}

void BaiduCloudPage::showFolder(const QString& key)
{
    stack_.append(key);
    auto state = std::make_unique<BaiduState>(key);
    BaiduState* shown = state.get();
    states_[key] = std::move(state);
    connect(&shown->selected, &Observable::changed, this, &BaiduCloudPage::render);
    model_ = std::make_unique<CloudFolderModel>(shown);
    table_->setModel(model_.get());
    grid_->setModel(model_.get());
    grid_->setModelColumn(CloudFolderModel::nameColumn);
    table_->horizontalHeader()->setSectionResizeMode(CloudFolderModel::nameColumn, QHeaderView::Stretch);
    table_->setColumnWidth(CloudFolderModel::timeColumn, 200);
    table_->setColumnWidth(CloudFolderModel::sizeColumn, 100);
    breadcrumb_->setParts(CloudBreadcrumb::partsOfPath(key));
    auto loading = reload();
    (void)loading;
}

void BaiduCloudPage::openFolder(const QString& key)
{
    showFolder(key);
}

void BaiduCloudPage::goTo(const QString& key)
{
    const qsizetype at = stack_.indexOf(key);
    if (at >= 0) {
        while (stack_.size() > at + 1) {
            states_.erase(stack_.takeLast());
        }
        stack_.removeLast();
    } else {
        stack_.clear();
        states_.clear();
    }
    showFolder(key);
}

QCoro::Task<> BaiduCloudPage::reload()
{
    BaiduState* state = shownState();
    if (state == nullptr) {
        co_return;
    }
    const PageGuard alive {this};
    const QString key = state->path();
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
    loading_ = false;
    render();
}

void BaiduCloudPage::render()
{
    BaiduState* state = shownState();
    const bool bound = sdk_->isBound.value();
    user_->setVisible(bound);
    breadcrumb_->setVisible(bound);
    import_->setVisible(bound);
    breadcrumb_->setTable(sdk_->isTable.value());
    views_->setCurrentWidget(sdk_->isTable.value() ? static_cast<QWidget*>(table_) : grid_);
    if (state != nullptr) {
        const auto chosen = state->selected.value().size();
        import_->setLabel(cloudText(this, QStringLiteral("cloud.downloadTo")) + (chosen > 0 ? QStringLiteral(" (%1)").arg(chosen) : QString()));
    }
    if (!bound && !(state != nullptr && state->accessExpired.value())) {
        body_->setCurrentIndex(loading_ ? messagePage : notBoundPage);
        message_->setText(cloudText(this, QStringLiteral("cloud.loggingIn")));
        retry_->hide();
        return;
    }
    if (state != nullptr && !state->items().isEmpty()) {
        body_->setCurrentIndex(folderPage);
        return;
    }
    body_->setCurrentIndex(messagePage);
    retry_->hide();
    if (loading_) {
        message_->setText(QStringLiteral("…"));
    } else if (state != nullptr && state->accessExpired.value()) {
        message_->setText(ErrorExtension::getErrorCode(BaiduState::accessExpiredCode));
        retry_->setLabel(cloudText(this, QStringLiteral("cloud.loginBaiduCloud")));
        retry_->show();
    } else if (state != nullptr && !state->error.value().isEmpty()) {
        message_->setText(ErrorExtension::getErrorCode(state->error.value()));
        retry_->setLabel(cloudText(this, QStringLiteral("login.retry")));
        retry_->show();
    } else {
        message_->setText(cloudText(this, QStringLiteral("lately.noDataAvailable")) + QStringLiteral("~"));
    }
}

void BaiduCloudPage::entryActivated(const QModelIndex& index)
{
    BaiduState* state = shownState();
    if (state == nullptr || !index.isValid() || index.row() >= state->items().size()) {
        return;
    }
    const SdkPanListData entry = state->items().at(index.row());
    if (entry.isFolder()) {
        const QString path = entry.getString("path");
        if (!path.isEmpty()) {
            openFolder(path);
        }
        return;
    }
    state->toggle(entry);
}

void BaiduCloudPage::contextMenuAt(const QPoint& position, QWidget* view)
{
    auto* itemView = qobject_cast<QAbstractItemView*>(view);
    BaiduState* state = shownState();
    const QModelIndex index = itemView != nullptr ? itemView->indexAt(position) : QModelIndex();
    if (state == nullptr || !index.isValid() || index.row() >= state->items().size()) {
        return;
    }
    const SdkPanListData entry = state->items().at(index.row());
    if (entry.getString("fs_id").isEmpty()) {
        return;
    }
    state->selectAll(false);
    state->toggle(entry);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const PageGuard alive {this};
    menu->addAction(cloudText(this, QStringLiteral("cloud.downloadTo")), this, [this, entry, alive] {
        if (!alive) {
            return;
        }
        auto importing = importEntries({entry});
        (void)importing;
    });
    menu->popup(itemView->viewport()->mapToGlobal(position));
}

QCoro::Task<> BaiduCloudPage::importEntries(QList<SdkPanListData> entries)
{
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
        const std::shared_ptr<FileDialogs> dialogs = FileDialogs::create(std::move(files));
        auto choosing = dialogs->chooseFolder(QStringLiteral("cloud.saveFileTo"));
        folder = co_await std::move(choosing);
    }
    if (!alive) {
        co_return;
    }
    if (!folder || folder->isEmpty()) {
        importing_ = false;
        co_return;
    }
    auto creating = NasCloud::createDownloadTask(*folder, sdk_->panType(), chosen);
    const SdkDummyResponse answer = co_await std::move(creating);
    if (!alive) {
        co_return;
    }
    importing_ = false;
    if (!answer.status) {
        toast(cloudText(this, QStringLiteral("cloud.failedCreateTask")) + QStringLiteral(": ") + ErrorExtension::getErrorCode(answer.msg));
        co_return;
    }
    toast(cloudText(this, QStringLiteral("mine.taskIsCreatedSuccessfully")));
    if (BaiduState* state = shownState()) {
        state->selectAll(false);
    }
    sdk_->startTask();
}

QCoro::Task<> BaiduCloudPage::signIn()
{
    if (signingIn_) {
        co_return;
    }
    const PageGuard alive {this};
    signingIn_ = true;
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
    if (!CloudSignInHub::mayOpen(page, CloudSignInHub::loopbackSignInAllowed())) {
        Log::e(QStringLiteral("cloud sign-in page refused: not https"));
        toast(ErrorExtension::getErrorCode(QStringLiteral("MSG_INVALID_PARAMETER")));
        co_return;
    }
    hub().expect(EnumCloudPlatform::baiduCloud, page);
    const bool opened = services_.openUrl ? services_.openUrl(page) : SystemOpen::openUrl(page);
    if (!opened) {
        // The sign-in stays pending: its link may still come from a browser started by hand.
        Log::e(QStringLiteral("Could not launch url"));
    }
}

QCoro::Task<> BaiduCloudPage::bindWith(QString token)
{
    const PageGuard alive {this};
    if (context_.dialogs != nullptr) {
        context_.dialogs->close(DialogBaiduLoginWidget::tag);
    }
    auto binding = sdk_->bind(PanInitCredentials {token, {}});
    token.clear();
    const SdkDummyResponse answer = co_await std::move(binding);
    if (!alive) {
        co_return;
    }
    if (!answer.status) {
        toast(ErrorExtension::getErrorCode(answer.msg));
    }
}

QCoro::Task<> BaiduCloudPage::unbind()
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
    if (!alive || agreed != true) {
        co_return;
    }
    auto leaving = sdk_->unbind();
    const CloudSdk::UnbindOutcome outcome = co_await std::move(leaving);
    if (!alive) {
        co_return;
    }
    if (outcome == CloudSdk::UnbindOutcome::refused) {
        toast(ErrorExtension::getErrorCode(QStringLiteral("MSG_INTERNAL_ERR")));
    }
    render();
}

void BaiduCloudPage::showTasks(bool shown)
{
    pages_->setCurrentIndex(shown ? 1 : 0);
}

void BaiduCloudPage::toast(const QString& text)
{
    if (services_.toast) {
        services_.toast(text);
    } else if (context_.dialogs != nullptr) {
        showQueuedToast(context_.dialogs, text);
    }
}

void BaiduCloudPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void BaiduCloudPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!sdk_->isGlobalPollArmed()) {
        sdk_->startTask();
    }
}

void BaiduCloudPage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    sdk_->stopTimer();
}

void BaiduCloudPage::retranslate()
{
    title_->setText(cloudText(this, QStringLiteral("cloud.baiduCloud")));
    if (model_) {
        model_->retranslate();
    }
    render();
}

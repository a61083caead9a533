/*
 * Builds the file page and wires its parts together: a header and breadcrumb over a drop target
 * that holds the page's own router, with one FileExplorer per folder route. Services passed in
 * replace the defaults, and the operations, edits and transfers are built over the same dialogs
 * object. Opening a folder registers its route if needed and pushes it; the navigator observer
 * then reports the path back, which updates the header, the breadcrumb and the destination of
 * drops. Callbacks given to child objects and the preview hold weak references, so they do nothing
 * once their target is gone.
 */
#include "app/pages/file/file_page.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/file/file_breadcrumb.h"
#include "app/pages/file/file_drop_target.h"
#include "app/pages/file/file_header.h"
#include "app/pages/file/file_image_evictions.h"
#include "app/pages/file/file_navigator_observer.h"
#include "app/pages/file/file_route_names.h"
#include "app/pages/file/file_sdk.h"
#include "app/pages/file/local_file_chooser.h"
#include "app/pages/file/usb_model.h"
#include "app/pages/home/home_sdk.h"
#include "app/pages/preview/preview_page.h"
#include "app/pages/video_player/player_window.h"
#include "app/pages/video_player/videoPlayer/system_player_window.h"
#include "app/pages/widgets/file_dialogs/file_dialogs.h"
#include "app/util/app_texts.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/widgets/min_size.h"
#include "nas_router/router.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/disk_repository.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/visible_name.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_task/controller/task_file_opt_sdk.h"

#include <QMimeData>
#include <QVBoxLayout>

namespace {

// A page opened without its own controllers shares the global registry; lookups and registrations
// below go through this one choice.
ControllerRegistry& registryOf(const PageContext& context)
{
    return context.controllers != nullptr ? *context.controllers : ControllerRegistry::global();
}

// How many file-page navigators this run has made.
int navigatorsMade = 0; // UI thread only

// A free coroutine that owns a share of the edits, so they outlive the open question even if the
// page closes. The page is held weakly and tested afterwards; a question that yields no path opens
// nothing.
QCoro::Task<> openNewFolder(QPointer<FilePage> page, std::shared_ptr<FileEdits> edits, QString parent)
{
    const PageGuard alive {page.data(), edits.get()};
    auto asking = edits->folderNew(parent);
    const std::optional<QString> made = co_await std::move(asking);
    if (!alive || !made) {
        co_return;
    }
    page->openFolder(*made);
}

} // namespace

FilePage::FilePage(const RouteContext& context, QWidget* parent)
    : FilePage(context, parent, Services {})
{
}

// The navigator id is the counter's value before the increment: the first page gets 0, the second
// 1. actions_ starts as null because its services are assembled further down.
FilePage::FilePage(const RouteContext& context, QWidget* parent, Services services)
    : QWidget(parent)
    , context_(context)
    , services_(std::move(services))
    , navigatorId_(navigatorsMade++)
    , actions_(nullptr)
{
    setObjectName(QStringLiteral("filePage"));
    ControllerRegistry& registry = registryOf(context_);
    if (services_.images == nullptr) {
        services_.images = ImageLoader::current();
    }
    // Reuses the registered figures if there are any: the operations that write them and the
    // dialogs that display them must hold the same object.
    std::shared_ptr<TaskFileOptSdk> figures = registry.find<TaskFileOptSdk>();
    if (figures == nullptr) {
        figures = TaskFileOptSdk::registerIn(registry);
    }
    // Made anew for each page, unlike the figures and the disk repository, which are looked up
    // first.
    const std::shared_ptr<UsbModel> usb = registry.put(std::make_shared<UsbModel>());
    dialogs_ = services_.dialogs;
    if (dialogs_ == nullptr) {
        FileDialogs::Services dialogServices;
        dialogServices.host = context_.dialogs;
        dialogServices.figures = figures;
        dialogServices.usbModel = usb;
        dialogServices.listing = services_.listing;
        dialogs_ = FileDialogs::create(std::move(dialogServices));
    }
    // The chooser is shared by the SDK and the transfers, so an injected one serves both.
    std::shared_ptr<LocalFileChooser> chooser = services_.chooser != nullptr ? services_.chooser : LocalFileChooser::system(this);
    FileSdk::Services sdkServices = FileSdk::defaultServices(registry, dialogs_, chooser);
    // The override has to come before the SDK is built. The transfers take their queue from the
    // same structure, which keeps both on one queue.
    if (services_.queue != nullptr) {
        sdkServices.queue = services_.queue;
    }
    sdk_ = registry.put(std::make_shared<FileSdk>(sdkServices));
    disks_ = registry.find<DiskRepository>();
    if (disks_ == nullptr) {
        disks_ = registry.put(std::make_shared<DiskRepository>());
    }
    // May be null; isShown() then treats the page as shown.
    homeSdk_ = registry.find<HomeSdk>();

    operations_ = std::make_shared<FileOperations>(FileOperations::Services {dialogs_, figures, services_.clock, {}});
    edits_ = std::make_shared<FileEdits>(FileEdits::Services {dialogs_, services_.clock, {}, {}});
    transfers_ = std::make_shared<FileTransfers>(FileTransfers::Services {dialogs_, chooser, sdkServices.queue, sdk_.get(), {}});
    // Before any folder view subscribes: pictures are dropped before the views reload.
    evictions_ = std::make_unique<FileImageEvictions>(services_.images, [] {
        // Looked up at each call rather than captured, so a change of user is noticed. Without a
        // repository the name is empty.
        const auto users = UserRepository::instance();
        return users != nullptr ? users->uname() : QString();
    });

    FileEntryActions::Services actionServices;
    actionServices.prompts = dialogs_;
    actionServices.operations = operations_;
    actionServices.edits = edits_;
    actionServices.transfers = transfers_;
    // The callbacks are stored in longer chains of objects, so a strong pointer here could prolong
    // the life of the dialogs beyond the page.
    const std::weak_ptr<FileDialogs> weakDialogs = dialogs_;
    actionServices.showDetails = [weakDialogs](const SdkFileItem& entry) {
        if (const auto shown = weakDialogs.lock()) {
            shown->showFileDetail(entry);
        }
    };
    const QPointer<FilePage> self(this);
    actionServices.openFolder = [self](QString path, bool isUsb, bool hasZirUzuM3u8File) {
        if (self) {
            self->openFolder(path, isUsb, hasZirUzuM3u8File);
        }
    };
    // This is the application's router, used for routes outside the file page. Folders go through
    // openFolder() and the page's own navigator.
    const QPointer<Router> appRouter(context_.router);
    actionServices.openRoute = [appRouter](QString route, QVariant arguments) {
        if (appRouter) {
            appRouter->push(route, arguments);
        }
    };
    actionServices.openPreview = services_.openPreview;
    // The fallback opens the preview through this page, and only if the page still exists when it
    // is called.
    if (!actionServices.openPreview) {
        actionServices.openPreview = [self](QList<SdkFileItem> list, int index, bool isFromFolder) {
            if (self) {
                self->openPreview(std::move(list), index, isFromFolder);
            }
        };
    }
    actionServices.openDocument = services_.openDocument;
    actionServices.showLocalFolder = services_.showLocalFolder;
    const std::weak_ptr<DiskRepository> weakDisks = disks_;
    // Asked each time instead of stored, so a change in the repository takes effect at once. A
    // repository that is gone counts as not RAID.
    actionServices.isRaid = [weakDisks] {
        const auto disks = weakDisks.lock();
        return disks != nullptr && disks->isRaidModel();
    };
    actions_ = new FileEntryActions(std::move(actionServices), this);

    // Filled after actions_ exists and before the header and breadcrumb are made, since both
    // receive tools_ in their constructors.
    tools_.page = context_.page();
    tools_.sdk = sdk_.get();
    tools_.actions = actions_;
    tools_.newFolder = [self](QString parentPath) {
        if (self) {
            self->newFolder(parentPath);
        }
    };
    tools_.popUntil = [self](QString path) {
        if (self) {
            self->popUntil(path);
        }
    };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("filePageContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const std::shared_ptr<UserRepository> users = UserRepository::instance();
    const std::shared_ptr<StrategyModel> strategy = WorkerContext::current().instances().find<StrategyModel>();
    header_ = new FileHeader(tools_, users, strategy, QString(), content);
    column->addWidget(header_);
    breadcrumb_ = new FileBreadcrumb(tools_, QString(), content);
    column->addWidget(breadcrumb_);
    dropTarget_ = new FileDropTarget(content);
    auto* dropLayout = new QVBoxLayout(dropTarget_);
    dropLayout->setContentsMargins(0, 0, 0, 0);
    navigator_ = new Router(context_.page(), dropTarget_);
    navigator_->setObjectName(QStringLiteral("fileNavigator"));
    dropLayout->addWidget(navigator_);
    // The stretch of 1 gives the folder area the height left over by the header and breadcrumb.
    column->addWidget(dropTarget_, 1);
    // The whole column sits inside MinSize, which holds it to the minimum page width; no minimum
    // height is given.
    outer->addWidget(new MinSize(content, minimumPageWidth, std::nullopt, this));
    connect(dropTarget_, &FileDropTarget::dropped, this, [this](const QMimeData* dropped) {
        if (dropped != nullptr) {
            handleDrop(*dropped);
        }
    });

    // Created before the first push, or the opening folder would never be reported. The header and
    // breadcrumb must exist as well, because setCurrentPath() uses both without a null test.
    observer_ = new FileNavigatorObserver(*navigator_, [this](QString path) { setCurrentPath(path); }, this);
    const QString initial = context_.query.value(QStringLiteral("path"));
    // Without a path in the query the stack is built for "/". Each path is registered before it is
    // pushed.
    for (const QString& path : FileRouteNames::initialStack(initial.isEmpty() ? QStringLiteral("/") : initial)) {
        ensureRoute(path);
        // Pushed without arguments, so buildFolder() leaves isUsb false for the opening folders.
        navigator_->push(FileRouteNames::nameOf(path));
    }
}

// Defined here, where FileImageEvictions is a complete type, as destroying a unique_ptr to it
// requires.
FilePage::~FilePage() = default;

// Adapts the page's dialogs and file actions to the preview's callbacks. Those hold weak pointers,
// so a preview that outlasts the page finds nothing to act on instead of a dangling object.
void FilePage::openPreview(QList<SdkFileItem> list, int index, bool isFromFolder)
{
    QList<PlayerEntry> entries;
    entries.reserve(list.size());
    for (SdkFileItem& entry : list) {
        // The list was taken by value, so its entries can be moved out rather than copied.
        entries.append(std::make_shared<SdkFileItem>(std::move(entry)));
    }
    PreviewPage::Services preview = PreviewPage::defaultServices(context_.dialogs, &registryOf(context_));
    const std::weak_ptr<FileDialogs> weakDialogs = dialogs_;
    const std::weak_ptr<FileOperations> weakOperations = operations_;
    const std::weak_ptr<FileEdits> weakEdits = edits_;
    const std::weak_ptr<FileTransfers> weakTransfers = transfers_;
    preview.player.toast = [weakDialogs](const QString& text) {
        if (const auto shown = weakDialogs.lock()) {
            shown->toast(text, std::chrono::milliseconds(1500));
        }
    };
    preview.player.confirm = [weakDialogs](QString title, QString content) -> QCoro::Task<std::optional<bool>> {
        const auto shown = weakDialogs.lock();
        // Gives the same answer as a question closed without a choice, so callers need no separate
        // case for a page that is gone.
        if (shown == nullptr) {
            co_return std::nullopt;
        }
        auto asking = shown->confirm(std::move(title), std::move(content), std::nullopt, std::nullopt);
        const std::optional<bool> answer = co_await std::move(asking);
        co_return answer;
    };
    // The weak capture is read before the first suspension, and the strong pointer then keeps the
    // operations alive until the removal ends. needConfirm stays false, so fileRemove() asks no
    // question of its own.
    preview.player.removeFile = [weakOperations](QString path) -> QCoro::Task<> {
        if (const auto operations = weakOperations.lock()) {
            FileOperations::RemoveRequest request;
            request.paths = QStringList {path};
            auto removing = operations->fileRemove(std::move(request));
            co_await std::move(removing);
        }
    };
    preview.player.moveFile = [weakOperations](QString path) -> QCoro::Task<bool> {
        const auto operations = weakOperations.lock();
        if (operations == nullptr) {
            co_return false;
        }
        // No target is set, so the folder chooser opens. The result is true only for a finished
        // move, not for a cancelled or backgrounded one.
        FileOperations::Request request;
        request.paths = QStringList {path};
        auto moving = operations->fileMove(std::move(request));
        const bool moved = co_await std::move(moving);
        co_return moved;
    };
    preview.copy = [weakOperations](QString path) {
        if (const auto operations = weakOperations.lock()) {
            FileOperations::Request request;
            request.paths = QStringList {path};
            // Nothing waits for the copy; its result reaches the user through the prompts of the
            // operations.
            auto copying = operations->fileCopy(std::move(request));
            Q_UNUSED(copying)
        }
    };
    preview.rename = [weakEdits](PlayerEntry entry) {
        const auto edits = weakEdits.lock();
        // Only entries backed by an SdkFileItem can be renamed. For any other kind the cast gives
        // null and the call does nothing.
        const auto* file = dynamic_cast<const SdkFileItem*>(entry.playable());
        if (edits != nullptr && file != nullptr) {
            edits->fileRename(file->absolutePath(), file->fileName(), file->isFile());
        }
    };
    preview.download = [weakTransfers](PlayerDownloadRequest request) {
        if (const auto transfers = weakTransfers.lock()) {
            auto downloading = transfers->download(DownloadItem {request.path, request.isFile, request.size, request.uname});
            Q_UNUSED(downloading)
        }
    };
    // An injected player goes into the view's own hook; the default opens a window on the dialog
    // host and does nothing if that host is gone.
    if (services_.openPlayer) {
        preview.view.openPlayer = services_.openPlayer;
    } else {
        preview.openPlayerWindow = [host = QPointer<DialogHost>(context_.dialogs)](
                                       std::shared_ptr<PlayerSdk> playing, PlayerEntry entry, qint64 startSeconds) {
            if (host == nullptr) {
                return;
            }
            // Only a positive position is passed on: 90 becomes a QVariant holding 90, while 0
            // gives an invalid one, meaning no start position.
            const QVariant start = startSeconds > 0 ? QVariant(startSeconds) : QVariant();
            // A MOV file plays in the system player's window, any other in the libmpv one; the
            // preview's list stays alive while either shows it.
            SystemPlayerWindow::openFile(*host, std::move(playing), entry, start);
        };
    }
    PreviewPage::open(std::move(entries), index, isFromFolder, std::move(preview));
}

// Null when the navigator's current page is missing or is not a FileExplorer, so callers must test
// it.
FileExplorer* FilePage::currentExplorer() const
{
    return qobject_cast<FileExplorer*>(navigator_->currentPage());
}

// Routes are added on demand, one per folder path. The lookup makes repeated calls harmless, which
// lets openFolder() call this every time.
void FilePage::ensureRoute(const QString& path)
{
    const QString name = FileRouteNames::nameOf(path);
    if (navigator_->findRoute(name) != nullptr) {
        return;
    }
    navigator_->addRoutes({RouteEntry {name, [this](const RouteContext& route) { return buildFolder(route); },
        RouteTransition::fromRight}});
}

// Called by the navigator through the entry made in ensureRoute(). The folder is recovered from
// the route name alone; the arguments only add the USB flag.
QWidget* FilePage::buildFolder(const RouteContext& route)
{
    if (route.name.isEmpty()) {
        return nullptr;
    }
    const QString path = FileRouteNames::pathOf(route.name);
    bool isUsb = false;
    if (route.arguments.isValid()) {
        isUsb = route.arguments.toMap().value(QStringLiteral("isUsb")).toBool();
        Log::i(QStringLiteral("FilePage: open %1 with isUsb %2").arg(path).arg(isUsb));
    }
    FileExplorer::Context explorer;
    explorer.sdk = sdk_.get();
    explorer.actions = actions_;
    explorer.images = services_.images;
    explorer.listing = services_.listing;
    explorer.count = services_.count;
    const QPointer<FilePage> self(this);
    explorer.newFolder = [self](QString parentPath) {
        if (self) {
            self->newFolder(parentPath);
        }
    };
    // The view's upload callbacks may be called after the SDK is gone, so they test this pointer
    // first. The uploads are started without waiting for their end.
    const QPointer<FileSdk> sdk(sdk_.get());
    explorer.uploadFile = [sdk](QString destination) {
        if (sdk) {
            auto uploading = sdk->uploadFile(destination);
            Q_UNUSED(uploading)
        }
    };
    explorer.uploadFolder = [sdk](QString destination) {
        if (sdk) {
            auto uploading = sdk->uploadFolder(destination);
            Q_UNUSED(uploading)
        }
    };
    auto* view = new FileExplorer(path, isUsb, std::move(explorer));
    // Any folder view can report a removed disk; the page handles it centrally because dialogs and
    // other routes are affected as well.
    connect(view, &FileExplorer::usbRemoved, this, &FilePage::onUsbRemoved);
    return view;
}

// The route must be registered before the push, which finds it by name. The flags travel as a map
// whose isUsb key has to match the one read in buildFolder().
void FilePage::openFolder(const QString& path, bool isUsb, bool hasZirUzuM3u8File)
{
    ensureRoute(path);
    navigator_->push(FileRouteNames::nameOf(path),
        QVariantMap {{QStringLiteral("isUsb"), isUsb}, {QStringLiteral("hasZirUzuM3u8File"), hasZirUzuM3u8File}});
}

void FilePage::popUntil(const QString& path)
{
    navigator_->popUntil(FileRouteNames::nameOf(path));
}

// Fed by the navigator observer. The equality test keeps an unchanged folder from rebuilding the
// header and breadcrumb or sending the signal again.
void FilePage::setCurrentPath(const QString& path)
{
    if (path == currentPath_) {
        return;
    }
    // Stored before the signal, so a listener that asks the page for its path gets the new one.
    currentPath_ = path;
    header_->setPath(path);
    breadcrumb_->setPath(path);
    Q_EMIT currentPathChanged(path);
}

// Returns at once; the coroutine opens the new folder later if one was made.
void FilePage::newFolder(const QString& parent)
{
    auto running = openNewFolder(this, edits_, parent);
    Q_UNUSED(running)
}

// An injected test takes precedence. Otherwise the page counts as shown when the home model
// selects index 2, or when there is no home model at all.
bool FilePage::isShown() const
{
    if (services_.isShown) {
        return services_.isShown();
    }
    return homeSdk_ == nullptr || homeSdk_->selectedIndex.value() == 2;
}

// Works from the top layer down: the topmost dialog, then the music player's route, then the
// folder stack back to its root. Only one dialog is closed, even if several are open.
void FilePage::onUsbRemoved()
{
    if (context_.dialogs != nullptr && context_.dialogs->openCount() > 0) {
        context_.dialogs->closeTop();
    }
    if (context_.router != nullptr && context_.router->currentName() == QLatin1String("/home/musicPlayer")) {
        context_.router->back();
    }
    popUntil(QStringLiteral("/"));
}

// The folder and route are judged before visibility, so an unsuitable folder gets its message even
// while another page is shown. A drop on a hidden page is only logged.
void FilePage::handleDrop(const QMimeData& mime)
{
    const bool shown = isShown();
    const QString route = context_.router != nullptr ? context_.router->currentName() : QString();
    Log::i(QStringLiteral("FilePage: drop, file page shown %1, route %2, folder %3").arg(shown).arg(route, currentPath_));
    const auto& file = appTexts(this).file();
    if (FileDropRules::refusesUploads(currentPath_, route)) {
        dialogs_->toast(file.folderDoesNotSupportUpload(), std::chrono::milliseconds(2000));
        return;
    }
    if (!shown) {
        Log::e(QStringLiteral("FilePage: a drop outside the file page is ignored"));
        return;
    }
    const FileDropRules::Dropped dropped = FileDropRules::localItems(mime);
    // A mixed drop is not rejected as a whole: the message appears and the usable paths are still
    // uploaded.
    if (dropped.unsupported > 0) {
        dialogs_->toast(file.unsupportedFileType(), std::chrono::milliseconds(1500));
    }
    if (dropped.paths.isEmpty()) {
        return;
    }
    // The destination is the folder last reported by the observer. The upload is not awaited, so
    // the drop handler returns while it runs.
    auto uploading = transfers_->upload(dropped.paths, currentPath_);
    Q_UNUSED(uploading)
}

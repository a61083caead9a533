/*
 * Shows two listings in one grid: the shared items from the ShareViewModel at the root, and the
 * contents of an opened share from the ShareSdk below it. The flag rootView_ says which one
 * applies, and refreshing, paging, taps and menus all branch on it. Going into a folder moves the
 * ShareSdk first and then calls loadFolder(); results come back through observables to follow(),
 * which refills the model and picks grid, empty state or failure. Cells keep the order of their
 * source, so a row number is an index into the current list. Callbacks that finish later hold
 * copies, shared pointers or a QPointer to the page.
 */
#include "app/pages/share/share.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/file/file_entry_model.h"
#include "app/pages/file/file_entry_view.h"
#include "app/pages/file/file_operations.h"
#include "app/pages/file/file_transfers.h"
#include "app/pages/file_lists/list_page_frame.h"
#include "app/pages/file_lists/text_menu.h"
#include "app/pages/share/dialog_add_share_widget.h"
#include "app/pages/share/share_rules.h"
#include "app/pages/widgets/context_menu/context_menu.h"
#include "app/pages/widgets/file_dialogs/file_dialogs.h"
#include "app/util/app_texts.h"
#include "app/util/file_open/doc_file_download.h"
#include "app/util/file_open/file_open_helper.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/file_type/file_type_utils.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_router/router.h"
#include "nas_core/utils/toast.h"
#include "app/util/file_open/openable_file.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/visible_name.h"

#include <QCoro/QCoroCore>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The dialog is shown and closed under this one tag, so both calls must use it.
const QString kAddShareTag = QStringLiteral("addShare");

// Decides both what a tap opens in the preview and which neighbours go along. The kind comes from
// the entry's file_type field, not from its extension, and a folder never qualifies.
bool isPictureOrVideo(const SdkFileItem& entry)
{
    const QString kind = entry.getString("file_type");
    return entry.isFile() && (kind == QLatin1String("PIC") || kind == QLatin1String("VIDEO"));
}

// A shared item as a folder entry of the grid: its name and the shared-folder icon.
SdkFileItem cellOf(const SdkShareListItem& item)
{
    // Works on a copy, so the shared item stays unchanged and its other fields travel along.
    // Setting is_file to false gives every shared item a folder cell, whatever it is; openMenu()
    // passes the same cell to the details dialog.
    nlohmann::ordered_json shown = item.json();
    shown["file_name"] = item.name().toStdString();
    shown["is_file"] = false;
    shown["is_shared"] = true;
    return SdkFileItem(std::move(shown));
}

} // namespace

Share::Share(const RouteContext& context, QWidget* parent, Services services)
    : QWidget(parent)
    , context_(context)
    , files_(ListFileManager::create(context, this))
    , images_(ImageLoader::current())
    , model_(new FileEntryModel(this))
{
    setObjectName(QStringLiteral("sharePage"));
    ControllerRegistry& registry = controllersOf(context_);
    items_ = registry.put(std::make_shared<ShareViewModel>(std::move(services.items)));
    folders_ = registry.put(std::make_shared<ShareSdk>(std::move(services.folders)));

    // This row is not part of the page's own layout; it is kept hidden in headerActions_.
    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(24, 0, 0, 0);
    addButton_ = new QPushButton(actions);
    addButton_->setObjectName(QStringLiteral("addShareButton"));
    const NasPalette& palette = NasPalette::current();
    addButton_->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("share/icon_add_share"), QSize(20, 20), devicePixelRatioF(), palette.accent)));
    addButton_->setIconSize(QSize(20, 20));
    addButton_->setFixedSize(132, 45);
    addButton_->setCursor(Qt::PointingHandCursor);
    // As the file pages' refresh button: pale blue with a blue line.
    addButton_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 4px; "
                                             "font-size: 14px; } QPushButton:hover { border-color: %2; }")
                                  .arg(cssColor(palette.accentPale), cssColor(palette.accent), cssColor(palette.accentLine)));
    actionRow->addWidget(addButton_);
    actionRow->addStretch(1);
    actions->hide();
    headerActions_ = actions;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 8, 24, 0);
    column->setSpacing(8);
    auto* locationRow = new QHBoxLayout;
    locationRow->setSpacing(0);
    location_ = new QLabel(this);
    location_->setFont(NasTextStyles::font(14));
    locationRow->addWidget(location_);
    crumbs_ = new QHBoxLayout;
    crumbs_->setSpacing(0);
    locationRow->addLayout(crumbs_);
    locationRow->addStretch(1);
    column->addLayout(locationRow);

    body_ = new QStackedWidget(this);
    const FileItemPaintContext paint {model_, nullptr, images_.get()};
    view_ = new FileEntryView(model_, paint, body_);
    view_->setListMode(false);
    emptyState_ = new ListEmptyState(QStringLiteral("file/icon_not_file_sharing"), body_);
    failure_ = new QWidget(body_);
    auto* failureColumn = new QVBoxLayout(failure_);
    failureText_ = new QLabel(failure_);
    failureText_->setAlignment(Qt::AlignCenter);
    failureText_->setFont(NasTextStyles::font(14));
    retry_ = new QPushButton(failure_);
    retry_->setObjectName(QStringLiteral("shareRetry"));
    retry_->setFixedHeight(32);
    retry_->setCursor(Qt::PointingHandCursor);
    retry_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; padding: 0 18px; "
                                         "font-size: 14px; }")
                              .arg(cssColor(palette.accent), cssColor(palette.onAccent)));
    failureColumn->addStretch(1);
    failureColumn->addWidget(failureText_);
    failureColumn->addSpacing(12);
    failureColumn->addWidget(retry_, 0, Qt::AlignHCenter);
    failureColumn->addStretch(1);
    body_->addWidget(view_);
    body_->addWidget(emptyState_);
    body_->addWidget(failure_);
    column->addWidget(body_, 1);

    connect(addButton_, &QPushButton::clicked, this, &Share::openAddDialog);
    connect(retry_, &QPushButton::clicked, this, &Share::refresh);
    connect(view_, &FileEntryView::tapped, this, [this](int row, Qt::KeyboardModifiers) { tapCell(row); });
    connect(view_, &FileEntryView::menuRequested, this, [this](int row, QPoint global, bool) { openMenu(row, global); });
    // Pages the listing on screen, not the other one. The results are ignored here because new
    // entries arrive through the change signals below.
    connect(view_, &FileEntryView::nearEnd, this, [this] {
        if (rootView_) {
            QCoro::connect(items_->loadMore(), this, [] {});
        } else {
            QCoro::connect(folders_->loadMoreList(), this, [] {});
        }
    });
    // Failure and loaded flags are watched along with the entries, because a load that fails or
    // returns nothing may leave the list itself unchanged while the visible body has to switch.
    for (Observable* source : std::initializer_list<Observable*> {&folders_->fileList, &items_->isLoaded, &items_->loadFailed,
             &folders_->loadFailed}) {
        connect(source, &Observable::changed, this, &Share::follow);
    }
    connect(&folders_->breadcrumbs, &Observable::changed, this, &Share::rebuildCrumbs);
    connect(&folders_->fileList, &Observable::changed, this, &Share::checkLocalCopies);
    // The shared items are a bindable property, not an Observable, so they need a notifier. It
    // unregisters when it is destroyed, which is why it is kept in a member.
    changes_ = items_->bindableData().addNotifier([this] { follow(); });
    refreshWhenShown(this, [this] { refresh(); });
    retranslate();
    rebuildCrumbs();
    follow();
}

Share::~Share() = default;

// Without a user repository the name is empty. openMenu() then finds no item with a named owner to
// be the user's own and offers copying instead of unsharing.
QString Share::myUname() const
{
    const auto users = UserRepository::instance();
    return users != nullptr ? users->uname() : QString();
}

void Share::refresh()
{
    if (rootView_) {
        QCoro::connect(items_->refresh(), this, [] {});
    } else {
        loadFolder();
    }
}

// Shows and loads the folder the ShareSdk stands in, so callers move it there first and call this
// only if the move succeeded. It also serves refresh() inside a folder.
void Share::loadFolder()
{
    rootView_ = false;
    // Adding is offered only at the root. The add dialog browses with the same ShareSdk, and would
    // take the listing away from a folder shown here.
    addButton_->setVisible(false);
    QCoro::connect(folders_->loadFileList(0), this, [](bool) {});
    // Redraws at once from what the ShareSdk holds now, so the shared items do not stay on screen
    // until the answer arrives.
    follow();
}

void Share::checkLocalCopies()
{
    // Local copies are looked up by owner and path, so two users' files of one name never mix.
    for (const SdkFileItem& entry : folders_->fileList.values()) {
        // Only documents that are not yet known to have a copy are looked up; folders, other kinds
        // of file and entries with a status of 1 or more are passed over.
        if (!entry.isFile() || entry.downloadStatus() >= 1 || !FileTypeUtils::isDocType(entry.fileExtName())) {
            continue;
        }
        // The line break keeps the two parts apart: without it, owner "ab" with path "c" and owner
        // "a" with path "bc" would give the same key.
        const QString key = entry.uname() + QLatin1Char('\n') + entry.absolutePath();
        if (checkedCopies_.contains(key)) {
            continue;
        }
        // Entered before the answer is known, so a further change of the list does not start a
        // second lookup for the same file. A file found to have no copy is not looked up again
        // either.
        checkedCopies_.insert(key);
        // The answer comes after this loop has ended, when the reference to the entry is no longer
        // valid, so owner and path are copied.
        const std::shared_ptr<ShareSdk> folders = folders_;
        const QString owner = entry.uname();
        const QString path = entry.absolutePath();
        QCoro::connect(DocFileDownload::isDocExists(OpenableFile::of(entry)), this, [folders, owner, path](bool exists) {
            if (exists) {
                // Status 1 is what makes openMenu() offer the row that shows the file in its
                // folder.
                folders->setDownloadStatus(owner, path, 1);
            }
        });
    }
}

// Rebuilds the cells from the current source and then chooses the body. The model is filled in
// every case, also when the failure or the empty state covers the grid.
void Share::follow()
{
    QList<SdkFileItem> cells;
    if (rootView_) {
        for (const SdkShareListItem& item : items_->data()) {
            cells.append(cellOf(item));
        }
    } else {
        cells = folders_->fileList.values();
    }
    model_->follow(cells);
    const bool failed = rootView_ ? items_->loadFailed.value() : folders_->loadFailed.value();
    // A failure wins over entries that are still held, so the retry button is reachable even if an
    // earlier load had succeeded.
    if (failed) {
        failureText_->setText(rootView_ ? items_->failureText.value() : folders_->failureText.value());
        body_->setCurrentWidget(failure_);
    } else if (items_->isLoaded.value() && cells.isEmpty() && (rootView_ || items_->getCount() == 0)) {
        body_->setCurrentWidget(emptyState_);
    } else {
        body_->setCurrentWidget(view_);
    }
}

// Rebuilds the whole path on a change of folder or language. The leading crumb is always there,
// even when the ShareSdk has no breadcrumbs.
void Share::rebuildCrumbs()
{
    // takeAt() hands over the layout item but not its widget, so both are deleted; otherwise old
    // crumbs would stay visible as children of the page.
    while (QLayoutItem* item = crumbs_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto& texts = appTexts(this);
    const auto addCrumb = [this](const QString& text, int index) {
        auto* crumb = new QPushButton(text, this);
        crumb->setFlat(true);
        crumb->setCursor(Qt::PointingHandCursor);
        crumb->setFont(NasTextStyles::font(14));
        crumb->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 2px; color: %1; }")
                                 .arg(cssColor(NasPalette::current().accent)));
        connect(crumb, &QPushButton::clicked, this, [this, index] { openCrumb(index); });
        crumbs_->addWidget(crumb);
    };
    // The index -1 stands for the root and is what openCrumb() tests for. The ShareSdk's own
    // crumbs count from 0, so two of them give -1, 0 and 1.
    addCrumb(texts.file().sharedFile(), -1);
    const QList<ShareSdk::Crumb> crumbs = folders_->breadcrumbs.value();
    for (qsizetype i = 0; i < crumbs.size(); ++i) {
        auto* separator = new QLabel(QStringLiteral(" / "), this);
        crumbs_->addWidget(separator);
        addCrumb(VisibleName::of(crumbs.at(i).name), static_cast<int>(i));
    }
}

void Share::openCrumb(int index)
{
    if (index < 0) {
        // The ShareSdk leaves its folder before the flag changes. follow() then shows the shared
        // items already held, and refresh() brings them up to date.
        folders_->backToRoot();
        rootView_ = true;
        addButton_->setVisible(true);
        follow();
        refresh();
        return;
    }
    // A refused move leaves both the path and the listing as they are.
    if (folders_->openCrumb(index)) {
        loadFolder();
    }
}

// Handles a tap by what the row is: a share or a folder is entered, pictures and videos go to the
// preview, audio to the player, and other files to the file opener. The order matters, as each
// branch returns.
void Share::tapCell(int row)
{
    if (rootView_) {
        // A copy of the list, so the tapped item stays valid while openShare() changes the
        // ShareSdk. The range check covers a row that no longer exists in it.
        const QList<SdkShareListItem> shared = items_->data();
        if (row < 0 || row >= shared.size()) {
            return;
        }
        if (folders_->openShare(shared.at(row))) {
            // Stored only after the share was really opened, so a refused one does not replace the
            // name of the current sharer.
            sharerNickName_ = shared.at(row).nick_name();
            loadFolder();
        }
        return;
    }
    const QList<SdkFileItem> entries = folders_->fileList.values();
    if (row < 0 || row >= entries.size()) {
        return;
    }
    const SdkFileItem entry = entries.at(row);
    if (!entry.isFile()) {
        if (folders_->openFolder(entry)) {
            loadFolder();
        }
        return;
    }
    if (isPictureOrVideo(entry)) {
        // The preview gets pictures and videos only, so the row must be turned into a position in
        // that shorter list. For a document, a picture, a folder and a video, a tap on the video
        // in row 3 gives index 1.
        QList<SdkFileItem> shown;
        int index = 0;
        for (const SdkFileItem& other : entries) {
            if (isPictureOrVideo(other)) {
                if (other.absolutePath() == entry.absolutePath()) {
                    index = static_cast<int>(shown.size());
                }
                shown.append(other);
            }
        }
        files_.openPreview(context_, std::move(shown), index);
        return;
    }
    if (FileTypeUtils::isAudioByName(entry.fileExtName())) {
        // The player's list is cut down to audio files in the same way, with the index counted
        // among those.
        QVariantList list;
        int index = 0;
        for (const SdkFileItem& other : entries) {
            if (other.isFile() && FileTypeUtils::isAudioByName(other.absolutePath())) {
                if (other.absolutePath() == entry.absolutePath()) {
                    index = static_cast<int>(list.size());
                }
                list.append(QVariant::fromValue(other));
            }
        }
        // Without a router nothing is opened, but the method still returns, so an audio file never
        // falls through to the file opener below.
        if (context_.router != nullptr) {
            context_.router->push(QStringLiteral("/home/musicPlayer"),
                QVariantMap {{QStringLiteral("list"), list}, {QStringLiteral("index"), index}});
        }
        return;
    }
    // Progress may be reported long after the tap. The callback therefore keeps the ShareSdk alive
    // by itself and names the file by owner and path, since a row number could mean another file
    // by then.
    const std::shared_ptr<ShareSdk> folders = folders_;
    const QString owner = entry.uname();
    const QString path = entry.absolutePath();
    QCoro::connect(FileOpenHelper::handleFileOpen(entry.fileSize(), OpenableFile::of(entry),
                       [folders, owner, path](int status) { folders->setDownloadStatus(owner, path, status); }),
        this, [] {});
}

// Collects the rows that fit the item and its owner, then opens the menu. Owner names are compared
// with the signed-in user: one's own item can be unshared at the root, another user's can be
// copied to one's own account at either level.
void Share::openMenu(int row, QPoint global)
{
    const auto& texts = appTexts(this);
    // The rows' actions run after this method has returned, when the page may be gone, so each one
    // tests the pointer first.
    const QPointer<Share> self(this);
    const QString me = myUname();
    TextMenuRows rows;
    bool own = false;
    if (rootView_) {
        const QList<SdkShareListItem> shared = items_->data();
        if (row < 0 || row >= shared.size()) {
            return;
        }
        // Copied into the actions, so they work on the item that was clicked even if the list is
        // reloaded while the menu is open.
        const SdkShareListItem item = shared.at(row);
        own = item.uname() == me;
        if (own) {
            rows.emplace_back(texts.common().unshare(), [self, item] {
                if (self) {
                    QCoro::connect(self->items_->cancelShare(item), self.data(), [](bool) {});
                }
            });
        } else {
            rows.emplace_back(texts.mine().copyMyAccount(), [self, item] {
                if (self && self->files_.operations) {
                    FileOperations::Request request;
                    request.paths = {item.absolute_path()};
                    // The path alone does not tell whose file is meant, so the owner's name goes
                    // with it, here and in the download requests.
                    request.uname = item.uname();
                    QCoro::connect(self->files_.operations->fileCopy(request), self.data(), [] {});
                }
            });
        }
        rows.emplace_back(texts.mine().download(), [self, item] {
            if (self && self->files_.transfers) {
                QCoro::connect(self->files_.transfers->download(DownloadItem {item.absolute_path(), false, 0, item.uname()}),
                    self.data(), [] {});
            }
        });
        rows.emplace_back(texts.common().details(), [self, item] {
            if (self && self->files_.dialogs) {
                self->files_.dialogs->showFileDetail(cellOf(item), true);
            }
        });
    } else {
        const QList<SdkFileItem> entries = folders_->fileList.values();
        if (row < 0 || row >= entries.size()) {
            return;
        }
        const SdkFileItem entry = entries.at(row);
        // Inside a share, an entry of one's own gets neither copying nor unsharing: sharing is
        // ended at the root, for the shared item as a whole.
        own = entry.uname() == me;
        if (!own) {
            rows.emplace_back(texts.mine().copyMyAccount(), [self, entry] {
                if (self && self->files_.operations) {
                    FileOperations::Request request;
                    request.paths = {entry.absolutePath()};
                    request.uname = entry.uname();
                    QCoro::connect(self->files_.operations->fileCopy(request), self.data(), [] {});
                }
            });
        }
        // Tests for exactly 1, the value checkLocalCopies() sets for an existing copy. Other
        // statuses get no such row.
        if (entry.downloadStatus() == 1) {
            rows.emplace_back(texts.file().showInFolder(), [self] {
                if (self) {
                    QCoro::connect(DocFileDownload::downloadFolder(), self.data(), [](const std::optional<QString>& folder) {
                        // No folder means nothing is opened.
                        if (folder.has_value()) {
                            QDesktopServices::openUrl(QUrl::fromLocalFile(*folder));
                        }
                    });
                }
            });
        }
        rows.emplace_back(texts.common().download(), [self, entry] {
            if (self && self->files_.transfers) {
                QCoro::connect(self->files_.transfers->download(DownloadItem::of(entry, entry.uname())), self.data(), [] {});
            }
        });
        rows.emplace_back(texts.common().details(), [self, entry] {
            if (self && self->files_.dialogs) {
                self->files_.dialogs->showFileDetail(entry, true);
            }
        });
    }
    const bool chinese = nas_file_manager::LocaleSettings::currentLocale() == nas_file_manager::AppLocale::zhCn;
    // The width is chosen for two languages only: every locale other than simplified Chinese is
    // measured as English. Ownership counts too, since it changes which texts appear.
    const int width = ShareRules::menuWidth(chinese ? QStringLiteral("zh") : QStringLiteral("en"), own);
    ContextMenu::showContextMenu(global, this, textMenu(std::move(rows)), 6, width);
}

// Does nothing without a dialog host. The dialog works on the page's own ShareSdk, and its flow
// returns it to "/" at the end, which matches the root view where the button is visible.
void Share::openAddDialog()
{
    if (context_.dialogs == nullptr) {
        return;
    }
    const QPointer<Share> self(this);
    const std::shared_ptr<ShareSdk> folders = folders_;
    const std::shared_ptr<ShareViewModel> items = items_;
    DialogHost* dialogs = context_.dialogs;
    // The builder captures shared pointers and the guarded page pointer, never the bare page, so
    // it does not depend on the page still being there.
    dialogs->show(kAddShareTag, [folders, items, dialogs, self]() -> QWidget* {
        auto* dialog = new DialogAddShareWidget(*folders, {});
        // The dialog itself is the context object, so these connections end with it.
        QObject::connect(dialog, &DialogAddShareWidget::closeRequested, dialog, [dialogs] { dialogs->close(kAddShareTag); });
        QObject::connect(dialog, &DialogAddShareWidget::added, dialog, [items, self] {
            // The toast is shown even if the page has gone, as the share was added all the same;
            // only the reload, from the start of the list, needs the page.
            showQueuedToast(nas_file_manager::t().common().successfullyAddSharing());
            if (self) {
                QCoro::connect(items->loadData(0), self.data(), [](bool) {});
            }
        });
        return dialog;
    });
}

void Share::retranslate()
{
    const auto& texts = appTexts(this);
    addButton_->setText(texts.main().addShare());
    location_->setText(texts.mine().currentLocation());
    emptyState_->setText(texts.file().noSharedFile());
    retry_->setText(texts.login().retry());
    // The leading crumb carries a translated text, so the path is rebuilt with the other texts.
    rebuildCrumbs();
}

void Share::changeEvent(QEvent* event)
{
    // The texts are replaced in place on a language change, without reloading either listing; the
    // event then goes on to the base class.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

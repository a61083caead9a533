/*
 * Shows the favourites as rows and opens, removes or reveals the one the user picks. The
 * controller's favoriteList is the source: a change of it runs followList, which rebuilds the
 * model's rows, and then checkLocalCopies, which looks for documents already on this computer.
 * Download statuses arrive later, from that search or from the opener, and lead to followList
 * again. Row numbers from the view serve as indexes into favoriteList, so rows and list must keep
 * the same order.
 */
#include "app/pages/favorite/favorite_page.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/favorite/favorite_row_delegate.h"
#include "app/pages/file/file_entry_actions.h"
#include "app/pages/file/file_entry_model.h"
#include "app/pages/file/file_entry_view.h"
#include "app/pages/file_lists/list_page_frame.h"
#include "app/pages/file_lists/text_menu.h"
#include "app/pages/widgets/file_dialogs/file_dialogs.h"
#include "app/util/app_texts.h"
#include "app/util/file_open/doc_file_download.h"
#include "app/util/file_open/file_open_helper.h"
#include "nas_core/file_type/file_type_utils.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/min_size.h"
#include "nas_router/router.h"
#include "nas_sdk/util/visible_name.h"

#include <QCoro/QCoroCore>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Goes by the type the record carries, not by the file name, so a GIF that the device calls
// something else gives false.
bool isPictureOrVideo(const SdkShortcutItem& item)
{
    const QString kind = item.getString("file_type");
    return kind == QStringLiteral("PIC") || kind == QStringLiteral("VIDEO");
}

// Passes on the file manager's own dialogs, operations, edits and transfers, so the entry actions
// work through the same ones. The constructor calls it among its initializers, which needs files_
// to be declared before fileActions_.
FileEntryActions::Services fileActionServices(const ListFileManager& files)
{
    FileEntryActions::Services services;
    services.prompts = files.dialogs;
    services.operations = files.operations;
    services.edits = files.edits;
    services.transfers = files.transfers;
    return services;
}
} // namespace

FavoritePage::FavoritePage(const RouteContext& context, QWidget* parent, Services services)
    : QWidget(parent)
    , context_(context)
    , services_(std::move(services))
    , files_(ListFileManager::create(context, this))
    , images_(ImageLoader::current())
    , model_(new FileEntryModel(this))
    , fileActions_(new FileEntryActions(fileActionServices(files_), this))
{
    setObjectName(QStringLiteral("favoritePage"));
    sdk_ = controllersOf(context_).put(std::make_shared<FavoriteSdk>(services_.sdk));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 8, 24, 0);
    column->setSpacing(8);
    location_ = new QLabel(content);
    location_->setFont(NasTextStyles::font(14));
    column->addWidget(location_);
    auto* header = new QWidget(content);
    header->setFixedHeight(40);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(FavoriteRowDelegate::sidePadding, 0, FavoriteRowDelegate::sidePadding, 0);
    headerRow->setSpacing(0);
    // The stretches 6, 2 and 1 and the side padding repeat the split in
    // FavoriteRowDelegate::columns. Change both together, or the titles no longer stand over their
    // columns.
    for (const int parts : {6, 2, 1}) {
        auto* title = new QLabel(header);
        title->setFont(NasTextStyles::font(14, 600));
        QPalette colours = title->palette();
        colours.setColor(QPalette::WindowText, NasPalette::current().mutedText);
        title->setPalette(colours);
        headerRow->addWidget(title, parts);
        columns_.append(title);
    }
    column->addWidget(header);
    auto* divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(NasPalette::current().divider)));
    column->addWidget(divider);
    body_ = new QStackedWidget(content);
    // The view and the delegate share one context. It holds a plain pointer to the image loader,
    // whose shared ownership is in images_.
    const FileItemPaintContext paint {model_, nullptr, images_.get()};
    view_ = new FileEntryView(model_, paint, body_);
    view_->setItemDelegate(new FavoriteRowDelegate(paint, view_));
    emptyState_ = new ListEmptyState(QStringLiteral("recent/photo_no_num"), body_);
    body_->addWidget(view_);
    body_->addWidget(emptyState_);
    column->addWidget(body_, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new MinSize(content, minWidth, std::nullopt, this));

    connect(view_, &FileEntryView::tapped, this, [this](int row, Qt::KeyboardModifiers) { tapItem(row); });
    // A press on the check spot is handled like a tap and opens the entry.
    connect(view_, &FileEntryView::checkPressed, this, &FavoritePage::tapItem);
    connect(view_, &FileEntryView::menuRequested, this, [this](int row, QPoint global, bool) { openMenu(row, global); });
    // Qt runs slots in the order of their connection, so the rows are rebuilt before the search
    // for local copies starts.
    connect(&sdk_->favoriteList, &Observable::changed, this, &FavoritePage::followList);
    connect(&sdk_->favoriteList, &Observable::changed, this, &FavoritePage::checkLocalCopies);
    connect(fileActions_, &FileEntryActions::entryChanged, this, [this](const QString& path) {
        for (SdkShortcutItem item : sdk_->favoriteList) {
            // Only a status of 0 or less becomes 1; an entry at 2, which the delegate draws with a
            // spinner, keeps it. The loop does not stop at the first match, so favourites with the
            // same path are all marked.
            if (item.absolutePath() == path && item.downloadStatus() <= 0) {
                item.setDownloadStatus(1);
            }
        }
        followList();
    });
    connect(&sdk_->isLoaded, &Observable::changed, this, &FavoritePage::followList);
    // The continuation is empty because the outcome arrives through the signals of favoriteList
    // and isLoaded.
    refreshWhenShown(this, [this] { QCoro::connect(sdk_->refresh(), this, [] {}); });
    retranslate();
    followList();
}

FavoritePage::~FavoritePage() = default;

// Adds one entry for each favourite, in list order. Leaving one out or sorting here would make
// tapItem and openMenu act on the wrong favourite.
void FavoritePage::followList()
{
    QList<SdkFileItem> entries;
    for (const SdkShortcutItem& item : sdk_->favoriteList) {
        // This is a copy of the JSON, so the type set below reaches only the row; tapItem reads
        // the favourite itself and still sees the device's type.
        nlohmann::ordered_json shown = item.json();
        // A GIF shows its picture even when the device does not call it one (it still opens
        // as a document).
        if (item.isFile() && !isPictureOrVideo(item) && FileTypeUtils::isGif(item.absolutePath())) {
            shown["file_type"] = "PIC";
        }
        entries.append(SdkFileItem(std::move(shown)));
    }
    model_->follow(entries);
    // The empty text waits for isLoaded. Until the first load ends the bare view stays, so the
    // text does not flash up while the answer is on its way.
    body_->setCurrentWidget(sdk_->isLoaded.value() && entries.isEmpty() ? static_cast<QWidget*>(emptyState_) : view_);
}

// Runs on a change of the list, not on a change of status; the entryChanged handler in the
// constructor takes the results.
void FavoritePage::checkLocalCopies()
{
    // The documents of the list whose local copy is there get status 1 ("Show in folder").
    QList<SdkFileItem> documents;
    for (const SdkShortcutItem& item : sdk_->favoriteList) {
        if (item.isFile() && FileTypeUtils::isDocType(item.fileExtName())) {
            documents.append(SdkFileItem(item.json()));
        }
    }
    if (!documents.isEmpty()) {
        QCoro::connect(fileActions_->markLocalCopies(std::move(documents)), this, [] {});
    }
}

// The branches run from special to general: folder, picture or video, archive, audio, and last the
// document opener. A row outside the list is ignored.
void FavoritePage::tapItem(int row)
{
    if (row < 0 || row >= sdk_->favoriteList.size()) {
        return;
    }
    const SdkShortcutItem item = sdk_->favoriteList.at(row);
    if (!item.isFile()) {
        if (context_.router != nullptr) {
            context_.router->push(QStringLiteral("/file"), {}, {{QStringLiteral("path"), item.filePath()}});
        }
        return;
    }
    // The preview gets all pictures and videos of the list, so the index must count those alone.
    // With a folder, a.jpg, b.doc and c.mp4, a tap on c.mp4 (row 3) gives a.jpg and c.mp4 with
    // index 1.
    if (isPictureOrVideo(item)) {
        QList<SdkFileItem> shown;
        int index = 0;
        for (const SdkShortcutItem& other : sdk_->favoriteList) {
            if (other.isFile() && isPictureOrVideo(other)) {
                if (other.id() == item.id()) {
                    // Taken before the append, the size is the position the tapped entry is about
                    // to get.
                    index = static_cast<int>(shown.size());
                }
                shown.append(SdkFileItem(other.json()));
            }
        }
        if (services_.openPreview) {
            services_.openPreview(shown, index);
        } else {
            files_.openPreview(context_, std::move(shown), index);
        }
        return;
    }
    const QString extension = item.fileExtName();
    // Archives return here, before the opener could start on them, so a tap does nothing.
    if (extension == QStringLiteral("zip") || extension == QStringLiteral("rar")) {
        return;
    }
    // Builds the player's list as the preview's is built, with the index counted among the audio
    // entries only.
    if (FileTypeUtils::isAudioByName(extension)) {
        QVariantList list;
        int index = 0;
        for (const SdkShortcutItem& other : sdk_->favoriteList) {
            if (FileTypeUtils::isAudioByName(other.absolutePath())) {
                if (other.id() == item.id()) {
                    index = static_cast<int>(list.size());
                }
                // The music player takes file records, as the file page hands it.
                list.append(QVariant::fromValue(SdkFileItem(other.json())));
            }
        }
        if (context_.router != nullptr) {
            context_.router->push(QStringLiteral("/home/musicPlayer"),
                QVariantMap {{QStringLiteral("list"), list}, {QStringLiteral("index"), index}});
        }
        return;
    }
    // The opener may report a status after the page is gone, so the callback checks this pointer
    // before it rebuilds the rows. The record takes the status either way.
    const QPointer<FavoritePage> self(this);
    SdkShortcutItem record = item;
    QCoro::connect(FileOpenHelper::handleFileOpen(item.fileSize(), OpenableFile::of(SdkFileItem(item.json())),
                       [self, record](int status) mutable {
                           record.setDownloadStatus(status);
                           if (self) {
                               self->followList();
                           }
                       }),
        this, [] {});
}

void FavoritePage::openMenu(int row, QPoint global)
{
    if (row < 0 || row >= sdk_->favoriteList.size()) {
        return;
    }
    const SdkShortcutItem item = sdk_->favoriteList.at(row);
    const auto& texts = appTexts(this);
    const QPointer<FavoritePage> self(this);
    TextMenuRows rows;
    // The menu row keeps the id and not the row number, since the list may have changed by the
    // time it is chosen.
    const qint64 id = item.id();
    rows.emplace_back(texts.main().removeShortcuts(), [self, id] {
        if (self) {
            QCoro::connect(self->sdk_->removeFavorite(id), self.data(), [] {});
        }
    });
    // Status 1 means the local copy is there; with another status the row is left out.
    if (item.downloadStatus() == 1) {
        rows.emplace_back(texts.file().showInFolder(), [self] {
            if (self) {
                QCoro::connect(DocFileDownload::downloadFolder(), self.data(), [](const std::optional<QString>& folder) {
                    // Opens the download folder itself, without selecting the document; with no
                    // folder nothing happens.
                    if (folder.has_value()) {
                        QDesktopServices::openUrl(QUrl::fromLocalFile(*folder));
                    }
                });
            }
        });
    }
    const bool chinese = nas_file_manager::LocaleSettings::currentLocale() == nas_file_manager::AppLocale::zhCn;
    // The width has to be measured before the next line moves the rows away.
    const int width = textMenuWidth(rows, chinese ? 100 : 180); // "在文件夹中显示" needs more than 100
    ContextMenu::showContextMenu(global, this, textMenu(std::move(rows)), 6, width);
}

void FavoritePage::retranslate()
{
    const auto& texts = appTexts(this);
    location_->setText(texts.mine().currentLocation() + texts.main().shortcut());
    // The order must match columns_, and there must be a title for each label, because the loop
    // uses one index for both.
    const QStringList titles {texts.file().filename(), texts.file().lastModifiedTime(), texts.mine().fileSize()};
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        columns_[i]->setText(titles.at(i));
    }
    emptyState_->setText(texts.mine().noShortcutYet());
}

// Texts set in code do not follow a language change by themselves, so they are set again here
// before the base class handles the event.
void FavoritePage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

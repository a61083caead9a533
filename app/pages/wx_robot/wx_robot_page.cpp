/*
 * Shows the chat messages of a view model as a scrolling card grid and carries out what the user
 * asks of a card or of the selection. The model owns the list and the selection: clicks go to it,
 * and its change notifications come back through followList and followSelection, which update the
 * grid, the check badges and the select-all box. The grid asks back for heights and cards by
 * index, so both are read from the model's current list. Opening a message and its context menu
 * look the message up by id and branch on its kind.
 */
#include "app/pages/wx_robot/wx_robot_page.h"

#include "app/pages/file/file_operations.h"
#include "app/pages/file/file_transfers.h"
#include "app/pages/file_lists/list_page_frame.h"
#include "app/pages/file_lists/text_menu.h"
#include "app/pages/music/audio_kit_sdk.h"
#include "app/pages/widgets/context_menu/context_menu.h"
#include "app/pages/widgets/file_dialogs/file_dialogs.h"
#include "app/pages/wx_robot/wx_robot_card_heights.h"
#include "app/pages/wx_robot/wx_robot_function_widget.h"
#include "app/pages/wx_robot/wx_robot_masonry.h"
#include "app/pages/wx_robot/wx_robot_text.h"
#include "app/util/app_texts.h"
#include "app/util/file_open/doc_file_download.h"
#include "app/util/file_open/file_open_helper.h"
#include "app/util/file_open/openable_file.h"
#include "app/image_loader/image_loader.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/file_type/file_type_utils.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_router/router.h"
#include "nas_sdk/repository/user_repository.h"

#include <QCheckBox>
#include <QCoro/QCoroCore>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Names the text dialog in the dialog host; show and close have to use the same tag.
const QString kTextTag = QStringLiteral("wxRobotText");
// Counted in UTF-16 units, not bytes: showText cuts longer messages to 1,048,576 of them so that
// the text widget's load stays bounded.
constexpr qsizetype kMaxShownText = 1024 * 1024;

// The kinds the preview can page through. openMessage uses this both to choose the preview and to
// collect its neighbours, so a kind added here also joins the other messages' preview lists.
bool isPreviewKind(const QString& kind)
{
    return kind == QLatin1String("image") || kind == QLatin1String("video") || kind == QLatin1String("emotion");
}

bool carriesFile(const QString& kind)
{
    return isPreviewKind(kind) || kind == QLatin1String("file");
}

// A message as the preview and the file flows take an entry.
SdkFileItem entryOf(const SdkWxMsgListItem& message, const QString& uname)
{
    const SdkWxMsgData content = message.data();
    const QString path = content.getString("absolute_path");
    // Without a file name the last part of the path serves: "/a/b.jpg" has its last slash at 2, so
    // mid(3) gives "b.jpg". With no slash the index is -1 and mid(0) keeps the whole path.
    const int slash = static_cast<int>(path.lastIndexOf(QLatin1Char('/')));
    return SdkFileItem(nlohmann::ordered_json {{"absolute_path", path.toStdString()},
        {"file_name", (content.getString("file_name").isEmpty() ? path.mid(slash + 1) : content.getString("file_name")).toStdString()},
        {"file_ext_name", content.getString("file_ext_name").toStdString()}, {"file_size", content.getInt("file_size")},
        {"file_type", message.msgtype() == QLatin1String("video") ? "VIDEO" : "PIC"}, {"is_file", true}, {"uname", uname.toStdString()}});
}

} // namespace

// Services the caller passed in stay as they are and just the gaps are filled, so a caller can
// replace single flows. The order matters: the services are completed before the model takes them
// over, and the widgets exist before the signals are connected and the first fill runs.
WxRobotPage::WxRobotPage(const RouteContext& context, QWidget* parent, Services services)
    : QWidget(parent)
    , context_(context)
    , files_(ListFileManager::create(context, this))
    , openPreview_(std::move(services.openPreview))
{
    setObjectName(QStringLiteral("wxRobotPage"));
    const NasPalette& palette = NasPalette::current();
    setAutoFillBackground(true);
    QPalette background = this->palette();
    background.setColor(QPalette::Window, palette.surface);
    setPalette(background);

    // The closures below hold their own reference to the operations, so the model can still call
    // them whatever becomes of files_.
    const std::shared_ptr<FileOperations> operations = files_.operations;
    if (!services.model.fileMove && operations != nullptr) {
        services.model.fileMove = [operations](QStringList paths) {
            FileOperations::Request request;
            request.paths = std::move(paths);
            return operations->fileMove(std::move(request));
        };
    }
    if (!services.model.fileCopy && operations != nullptr) {
        services.model.fileCopy = [operations](QStringList paths) {
            FileOperations::Request request;
            request.paths = std::move(paths);
            return operations->fileCopy(std::move(request));
        };
    }
    DialogHost* dialogs = context_.dialogs;
    // Showing and hiding are set as a pair, decided by showLoading alone; a hideLoading passed
    // without it is replaced.
    if (!services.model.showLoading && dialogs != nullptr) {
        services.model.showLoading = [dialogs] { dialogs->showSpinner(); };
        services.model.hideLoading = [dialogs] {
            // closeTop closes whatever lies on top, so it runs just while the spinner is showing;
            // otherwise it could take down another dialog.
            if (dialogs->isSpinnerShowing()) {
                dialogs->closeTop();
            }
        };
    }
    ControllerRegistry& registry = controllersOf(context_);
    model_ = registry.put(std::make_shared<WxRobotViewModel>(std::move(services.model)));
    sdk_ = registry.put(std::make_shared<WxRobotSdk>(services.map));
    if (services.withAudio) {
        // An audio controller already in the registry is shared, so that a second one is not put
        // beside it.
        audio_ = registry.find<AudioKitSdk>();
        if (audio_ == nullptr) {
            audio_ = registry.put(std::make_shared<AudioKitSdk>());
        }
    }
    const auto users = UserRepository::instance();
    cardContext_.uname = users != nullptr ? users->uname() : QString();
    cardContext_.images = ImageLoader::current();
    cardContext_.sdk = sdk_.get();
    cardContext_.audio = audio_.get();
    // Cards get a copy of cardContext_, but the copies point to this one hash, so a backdrop made
    // for one card serves a later card with the same picture.
    cardContext_.backdrops = std::make_shared<QHash<QString, QImage>>();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 0);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    back_ = new QToolButton(this);
    back_->setAutoRaise(true);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("common/icon_arrow_left"), QSize(20, 20), devicePixelRatioF(), palette.text)));
    header->addWidget(back_);
    header->addSpacing(50);
    actions_ = new WxRobotFunctionWidget(*model_, this);
    header->addWidget(actions_, 1);
    column->addLayout(header);
    auto* titleRow = new QHBoxLayout;
    location_ = new QLabel(this);
    location_->setFont(NasTextStyles::font(14, 600));
    titleRow->addWidget(location_);
    titleRow->addStretch(1);
    selectLabel_ = new QLabel(this);
    selectAll_ = new QCheckBox(this);
    selectAll_->setObjectName(QStringLiteral("wxSelectAll"));
    // The third state stands for a partial selection, which followSelection sets from the model.
    selectAll_->setTristate(true);
    titleRow->addWidget(selectLabel_);
    titleRow->addWidget(selectAll_);
    column->addLayout(titleRow);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(palette.divider)));
    column->addWidget(divider);
    scroll_ = new QScrollArea(this);
    // The inner widget follows the viewport's width, which is what makes the grid lay out its
    // columns again when the window is resized.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* inside = new QWidget(scroll_);
    auto* insideColumn = new QVBoxLayout(inside);
    insideColumn->setContentsMargins(0, 0, 0, 10);
    grid_ = new WxRobotMasonry(4, 10, inside);
    empty_ = new QLabel(inside);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setFixedHeight(400);
    empty_->hide();
    insideColumn->addWidget(grid_);
    insideColumn->addWidget(empty_);
    insideColumn->addStretch(1);
    scroll_->setWidget(inside);
    column->addWidget(scroll_, 1);
    heights_ = std::make_unique<WxRobotCardHeights>(sdk_.get());
    grid_->setSource(
        [this](int index, int width) {
            // The model is asked at each call, and the grid may still hold more slots than the
            // list has messages after it shrank; such a slot measures 0 until followList resets
            // the grid.
            const QList<SdkWxMsgListItem> messages = model_->data();
            return index < messages.size() ? heights_->of(messages.at(index), width) : 0;
        },
        [this](int index) { return makeCard(index); });
    grid_->setViewport(scroll_->viewport());

    connect(back_, &QToolButton::clicked, this, &WxRobotPage::goBack);
    // clicked comes from the user alone, unlike the state signals: setCheckState in
    // followSelection does not raise it, so the model's answer cannot start another tap.
    connect(selectAll_, &QCheckBox::clicked, this, [this] { model_->tapSelectAll(); });
    connect(&model_->selectedL, &Observable::changed, this, &WxRobotPage::followSelection);
    connect(&model_->isLoaded, &Observable::changed, this, &WxRobotPage::followList);
    // The returned notifier has to be kept in a member, because the registration ends when it is
    // destroyed.
    changes_ = model_->bindableData().addNotifier([this] { followList(); });
    // The range also changes without a scroll, for example when the window gets higher, and then
    // other slots can come near the viewport.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, grid_, &WxRobotMasonry::viewportMoved);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        grid_->viewportMoved();
        // The next page is asked for 200 pixels before the end: with a maximum of 3000 that is
        // from 2800 on, so scrolling can often continue without a stop.
        if (value >= scroll_->verticalScrollBar()->maximum() - 200 && model_->hasMore()) {
            QCoro::connect(model_->loadMore(), this, [] {});
        }
    });
    // The results are ignored here, because what these flows change in the model reaches the page
    // through the notifications connected above.
    connect(actions_, &WxRobotFunctionWidget::deleteClicked, this, [this] { QCoro::connect(model_->deleteSelected(), this, [](bool) {}); });
    connect(actions_, &WxRobotFunctionWidget::moveClicked, this, [this] { QCoro::connect(model_->moveSelected(), this, [] {}); });
    connect(actions_, &WxRobotFunctionWidget::copyClicked, this, [this] { QCoro::connect(model_->copySelected(), this, [] {}); });
    refreshWhenShown(this, [this] { QCoro::connect(model_->refresh(), this, [] {}); });
    // Both calls touch the labels, the grid and the select-all box, so they come last. followList
    // also shows what the model may hold already, for which no notification would follow.
    retranslate();
    followList();
}

// With the empty functions the grid measures slots as 0 high and makes no more cards, so a late
// layout does not call back into the page.
WxRobotPage::~WxRobotPage()
{
    // The grid outlives the members its source reads (it goes with the page's children).
    grid_->setSource({}, {});
}

PageFactory WxRobotPage::factory()
{
    return [](const RouteContext& context) -> QWidget* { return new WxRobotPage(context); };
}

// Just the cards that exist at the moment, near the viewport; messages scrolled far away have
// none, so this is no way to go through the list.
QList<WxRobotItemWidget*> WxRobotPage::cards() const
{
    QList<WxRobotItemWidget*> all;
    for (QWidget* card : grid_->cards()) {
        if (auto* item = qobject_cast<WxRobotItemWidget*>(card)) {
            all.append(item);
        }
    }
    return all;
}

QWidget* WxRobotPage::makeCard(int index)
{
    const QList<SdkWxMsgListItem> messages = model_->data();
    // Null makes the grid leave the slot without a card; it asks again at its next pass.
    if (index < 0 || index >= messages.size()) {
        return nullptr;
    }
    auto* card = new WxRobotItemWidget(messages.at(index), index, cardContext_);
    connect(card, &WxRobotItemWidget::opened, this, &WxRobotPage::openMessage);
    connect(card, &WxRobotItemWidget::menuRequested, this, &WxRobotPage::openMenu);
    connect(card, &WxRobotItemWidget::checkToggled, this, [this](qint64 id) { model_->toggleSelected(id); });
    // followSelection reaches existing cards only, so a card made later by scrolling has to take
    // over the running selection here.
    const QList<qint64> selected = model_->selectedL.value();
    card->setSelection(!selected.isEmpty(), selected.contains(card->id()));
    return card;
}

// Brings the grid in line with the model's list by the cheaper of two ways. If what was shown is
// an unchanged beginning of the new list, just the rest is appended; otherwise the grid is reset.
// With 20 shown and 40 messages now, 20 keys are appended; a removed or edited message leads to a
// reset.
void WxRobotPage::followList()
{
    const QList<SdkWxMsgListItem> messages = model_->data();
    // An appended page: the slots there stay, the new ones go into the shortest columns.
    bool prefix = shown_.size() <= messages.size();
    // The JSON is compared as well as the id, since a message whose content changed may need
    // another height and another card. An empty shown_ passes as a prefix, so the first fill
    // appends everything.
    for (qsizetype i = 0; prefix && i < shown_.size(); ++i) {
        prefix = shown_.at(i).itemid() == messages.at(i).itemid() && shown_.at(i).json() == messages.at(i).json();
    }
    QList<qint64> keys;
    for (qsizetype i = prefix ? shown_.size() : 0; i < messages.size(); ++i) {
        keys.append(messages.at(i).itemid());
    }
    shown_ = messages;
    if (prefix) {
        grid_->append(keys);
    } else {
        // A card shows a kept message only if the message is unchanged and it sat in no other slot.
        grid_->reset(keys, [&messages](int index, const QWidget* card) {
            const auto* item = qobject_cast<const WxRobotItemWidget*>(card);
            return item != nullptr && index < messages.size() && item->message().json() == messages.at(index).json();
        });
    }
    // Before the first load has finished an empty list does not mean there is no data, so the
    // label waits for isLoaded.
    const bool empty = model_->isLoaded.value() && messages.isEmpty();
    empty_->setVisible(empty);
    grid_->setVisible(!empty);
    // Cards that were kept still show the old selection state, and the select-all state depends on
    // the list as well.
    followSelection();
}

void WxRobotPage::followSelection()
{
    const QList<qint64> selected = model_->selectedL.value();
    // One selected message is enough to bring out the check badges on the cards; when the last is
    // deselected they disappear again.
    for (WxRobotItemWidget* card : cards()) {
        card->setSelection(!selected.isEmpty(), selected.contains(card->id()));
    }
    const auto state = model_->selectAllState();
    selectAll_->setCheckState(state == WxRobotViewModel::SelectAll::none ? Qt::Unchecked
                              : state == WxRobotViewModel::SelectAll::all ? Qt::Checked
                                                                          : Qt::PartiallyChecked);
    // The label doubles as a counter: with 3 messages selected it shows the selected-items text
    // with 3, with none the select-all text.
    const auto& texts = appTexts(this);
    selectLabel_->setText(selected.isEmpty() ? texts.main().selectAll()
                                             : texts.file().selectedItem({.num = QString::number(selected.size())}));
}

void WxRobotPage::openMessage(qint64 id)
{
    const QList<SdkWxMsgListItem> messages = model_->data();
    // The id is used rather than an index because the list may have changed since the card was
    // made. If the message is gone, nothing opens.
    const auto found = std::find_if(messages.begin(), messages.end(), [id](const SdkWxMsgListItem& m) { return m.itemid() == id; });
    if (found == messages.end()) {
        return;
    }
    const SdkWxMsgListItem message = *found;
    const QString kind = message.msgtype();
    if (isPreviewKind(kind)) {
        QList<SdkFileItem> shown;
        int index = 0;
        // The preview gets the previewable messages in list order, so the user can page on from
        // the one opened. For text, picture A, video B, picture C, opening B gives A, B, C and
        // index 1.
        for (const SdkWxMsgListItem& other : messages) {
            if (isPreviewKind(other.msgtype())) {
                if (other.itemid() == id) {
                    index = static_cast<int>(shown.size());
                }
                shown.append(entryOf(other, cardContext_.uname));
            }
        }
        if (openPreview_) {
            // The function passed to the constructor takes the place of the file manager's
            // preview.
            openPreview_(std::move(shown), index);
        } else {
            files_.openPreview(context_, std::move(shown), index);
        }
    } else if (kind == QLatin1String("text")) {
        showText(message);
    } else if (kind == QLatin1String("file")) {
        openFile(message);
    } else if (kind == QLatin1String("link")) {
        // openableUrl decides whether the address may go to the desktop; without a result the
        // click does nothing. Kinds with no branch in this chain, such as voice and location, do
        // nothing here either.
        if (const auto url = WxRobotText::openableUrl(message.data().getString("link_url"))) {
            QDesktopServices::openUrl(*url);
        }
    }
}

// Documents go to the open helper, audio files to the music player, and for other types the user
// is asked whether to download. The type is judged by the extension the message carries.
void WxRobotPage::openFile(const SdkWxMsgListItem& message)
{
    const SdkWxMsgData content = message.data();
    const QString extension = content.getString("file_ext_name");
    const SdkFileItem entry = entryOf(message, cardContext_.uname);
    if (FileTypeUtils::isDocType(extension)) {
        QCoro::connect(FileOpenHelper::handleFileOpen(entry.fileSize(), OpenableFile::of(entry), [](int) {}), this, [] {});
        return;
    }
    if (FileTypeUtils::isAudioByName(extension)) {
        QVariantList list;
        int index = 0;
        // The player gets the audio files among the messages as its playlist. The index is taken
        // before the append, so it is the position the opened file is about to have.
        for (const SdkWxMsgListItem& other : model_->data()) {
            if (other.msgtype() == QLatin1String("file") && FileTypeUtils::isAudioByName(other.data().getString("file_ext_name"))) {
                if (other.itemid() == message.itemid()) {
                    index = static_cast<int>(list.size());
                }
                list.append(QVariant::fromValue(entryOf(other, cardContext_.uname)));
            }
        }
        if (context_.router != nullptr) {
            context_.router->push(QStringLiteral("/home/musicPlayer"), QVariantMap {{QStringLiteral("list"), list}, {QStringLiteral("index"), index}});
        }
        return;
    }
    if (files_.dialogs == nullptr || files_.transfers == nullptr) {
        return;
    }
    // The answer may come long after the question was asked. The callback therefore holds the
    // transfers and the entry itself and checks that the page still exists before it starts a
    // download.
    const QPointer<WxRobotPage> self(this);
    const auto& texts = appTexts(this);
    const std::shared_ptr<FileTransfers> transfers = files_.transfers;
    const std::shared_ptr<FileDialogs> fileDialogs = files_.dialogs;
    QCoro::connect(fileDialogs->confirm(texts.mine().download(), texts.mine().doNotSupportFormatFileBrowse(), std::nullopt, std::nullopt),
        this, [transfers, entry, self](std::optional<bool> agreed) {
            // A dialog closed without an answer gives no value and counts as a refusal.
            if (agreed.value_or(false) && self) {
                QCoro::connect(transfers->download(DownloadItem {entry.absolutePath(), true, entry.fileSize(), std::nullopt}), self.data(), [] {});
            }
        });
}

void WxRobotPage::showText(const SdkWxMsgListItem& message)
{
    if (context_.dialogs == nullptr) {
        return;
    }
    const QString content = message.data().getString("content").left(kMaxShownText);
    DialogHost* dialogs = context_.dialogs;
    const QString title = appTexts(this).mine().record();
    // The builder captures copies of the texts and the host's pointer, not the page, so the dialog
    // does not depend on the page's life.
    dialogs->show(kTextTag, [content, title, dialogs]() -> QWidget* {
        auto* card = new QFrame;
        card->setObjectName(QStringLiteral("wxTextDialog"));
        card->setAttribute(Qt::WA_StyledBackground);
        // The id selector limits the background and the rounded corners to the card; a bare rule
        // would be inherited by the label, the button and the text field.
        card->setStyleSheet(QStringLiteral("#wxTextDialog { background: %1; border-radius: 8px; }").arg(cssColor(NasPalette::current().surface)));
        card->setFixedSize(440, 420);
        auto* column = new QVBoxLayout(card);
        auto* header = new QHBoxLayout;
        auto* label = new QLabel(title, card);
        label->setFont(NasTextStyles::font(16, 600));
        auto* close = new QPushButton(QIcon(AssetLoader::pixmap(QStringLiteral("login/icon_close_forgot_pwd"), QSize(22, 22), card->devicePixelRatioF())),
            QString(), card);
        close->setFlat(true);
        header->addWidget(label, 1);
        header->addWidget(close);
        column->addLayout(header);
        column->addSpacing(30);
        auto* text = new QPlainTextEdit(card);
        text->setObjectName(QStringLiteral("wxTextContent"));
        text->setReadOnly(true);
        // Plain text shows the message as it was written; markup in it is not interpreted.
        text->setPlainText(content);
        text->setFixedWidth(400);
        column->addWidget(text, 1);
        // Closing by tag hits this dialog even if another one has been opened above it.
        QObject::connect(close, &QPushButton::clicked, card, [dialogs] { dialogs->close(kTextTag); });
        return card;
    });
}

// The rows depend on the message: move, copy and download need a file, showing the folder needs
// the download status tested below, and delete is offered for any kind. A menu can outlive the
// page, so the actions hold a guarded pointer and test it first.
void WxRobotPage::openMenu(qint64 id, QPoint global)
{
    const QList<SdkWxMsgListItem> messages = model_->data();
    const auto found = std::find_if(messages.begin(), messages.end(), [id](const SdkWxMsgListItem& m) { return m.itemid() == id; });
    if (found == messages.end()) {
        return;
    }
    const SdkWxMsgListItem message = *found;
    const auto& texts = appTexts(this);
    const QPointer<WxRobotPage> self(this);
    const bool withFile = carriesFile(message.msgtype());
    TextMenuRows rows;
    if (withFile) {
        rows.emplace_back(texts.common().move(), [self, id] {
            if (self) {
                QCoro::connect(self->model_->moveOne(id), self.data(), [] {});
            }
        });
    }
    if (message.downloadStatus() == 1) {
        rows.emplace_back(texts.file().showInFolder(), [self] {
            if (self) {
                // This opens the download folder as a whole, without picking out the message's
                // file; with no folder nothing happens.
                QCoro::connect(DocFileDownload::downloadFolder(), self.data(), [](const std::optional<QString>& folder) {
                    if (folder.has_value()) {
                        QDesktopServices::openUrl(QUrl::fromLocalFile(*folder));
                    }
                });
            }
        });
    }
    if (withFile) {
        rows.emplace_back(texts.common().copy(), [self, id] {
            if (self) {
                QCoro::connect(self->model_->copyOne(id), self.data(), [] {});
            }
        });
        // Download works on a copy of the entry from the moment the menu opened, while move, copy
        // and delete hand the id to the model.
        const SdkFileItem entry = entryOf(message, cardContext_.uname);
        rows.emplace_back(texts.common().download(), [self, entry] {
            // The transfers are tested when the row is clicked; without them the row is still
            // shown but has no effect.
            if (self && self->files_.transfers) {
                QCoro::connect(self->files_.transfers->download(DownloadItem {entry.absolutePath(), true, entry.fileSize(), std::nullopt}),
                    self.data(), [] {});
            }
        });
    }
    rows.emplace_back(texts.common().delete_(), [self, id] {
        if (self) {
            QCoro::connect(self->model_->deleteOne(id), self.data(), [](bool) {});
        }
    });
    ContextMenu::showContextMenu(global, this, textMenu(std::move(rows)), 6, 110);
}

void WxRobotPage::goBack()
{
    Router* router = context_.router;
    // back() returning false means there was nothing to go back to, so the home page replaces the
    // stack instead of leaving the user here.
    if (router != nullptr && !router->back()) {
        router->replaceAll(QStringLiteral("/home"));
    }
}

void WxRobotPage::retranslate()
{
    const auto& texts = appTexts(this);
    location_->setText(texts.mine().currentLocation() + texts.main().wechatRobot());
    empty_->setText(texts.lately().noDataAvailable());
    // The select-all label contains a count, so followSelection has to build it again in the new
    // language.
    followSelection();
}

void WxRobotPage::changeEvent(QEvent* event)
{
    // Qt sends this event when a translator is installed or removed, so the texts change without
    // rebuilding the page.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

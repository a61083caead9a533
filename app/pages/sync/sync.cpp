/*
 * Runs the sync page: a header, a line with a download link, and a body that shows a spinner, the
 * folder table or an empty state. SyncSdk holds the rows; a change to them calls showBody(), which
 * picks the body. Showing the page resumes the controller, and hiding it stops the polling.
 * Buttons and table signals lead to dialogs in the shared host or to coroutines that are started
 * and left to run. These take their arguments by value and check a PageGuard after waiting, since
 * the page may be gone by then.
 */
#include "app/pages/sync/sync.h"

#include "app/pages/file/usb_model.h"
#include "app/pages/sync/create_sync_button.h"
#include "app/pages/sync/dialog_create_sync_widget.h"
#include "app/pages/sync/dialog_paste_key_widget.h"
#include "app/pages/sync/dialog_remove_sync_widget.h"
#include "app/pages/sync/dialog_sync_devices_widget.h"
#include "app/pages/sync/dialog_sync_share_info_widget.h"
#include "app/pages/sync/sync_creation.h"
#include "app/pages/sync/sync_data_table_widget.h"
#include "app/pages/sync/sync_devices_sdk.h"
#include "app/pages/sync/sync_dialogs.h"
#include "app/pages/sync/sync_empty_widget.h"
#include "app/pages/sync/sync_folder_actions.h"
#include "app/pages/sync/sync_refresh_event.h"
#include "app/util/app_texts.h"
#include "app/util/system_open.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/shell/clipboard_util.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/util/sp_util.h"
#include "nas_core/widgets/circular_spinner.h"
#include "nas_core/widgets/my_button.h"
#include "nas_router/router.h"
#include "nas_sdk/event_bus/nas_event_bus.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Read from the settings on each call, so the download link follows a changed address, while the
// empty state gets the one valid when the page was built.
QString siteAddress()
{
    const QString stored = SpUtil::getString(Sync::siteKey);
    return stored.isEmpty() ? Sync::defaultSite : stored;
}

MyButton* outlined(QWidget* parent, std::function<void()> pressed)
{
    const NasPalette& colours = NasPalette::current();
    MyButton::Options options;
    options.textColor = colours.accent;
    options.backgroundColor = colours.surface;
    options.side = ButtonSide {colours.accent, 1};
    options.minWidth = 110;
    options.minHeight = 36;
    options.onPressed = std::move(pressed);
    return new MyButton(options, parent);
}

} // namespace

// Used for the page inside the home screen, with all services left at their defaults.
Sync::Sync(const PageContext& context, QWidget* parent)
    : Sync(context, Services {}, Placement::insideHome, parent)
{
}

Sync::Sync(const PageContext& context, Services services, Placement placement, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , services_(std::move(services))
    , placement_(placement)
{
    setObjectName(QStringLiteral("sync"));
    setMinimumWidth(minimumPageWidth);
    SyncSdk::Services sdkServices = services_.sdk;
    // Only the missing `users` is filled in; the other services stay as the caller gave them.
    if (sdkServices.users == nullptr) {
        const SyncSdk::Services defaults = SyncSdk::defaultServices();
        sdkServices.users = defaults.users;
    }
    sdk_ = new SyncSdk(std::move(sdkServices), this);

    SyncDialogs::Services dialogServices;
    dialogServices.host = context_.dialogs;
    // Without a registry the dialogs get no USB model, and usbModel keeps its initial value.
    if (context_.controllers != nullptr) {
        dialogServices.usbModel = context_.controllers->find<UsbModel>();
    }
    dialogServices.toast = services_.toast;
    // Shared, because the creation flow and the folder actions are given the same object that the
    // page uses.
    dialogs_ = std::make_shared<SyncDialogs>(std::move(dialogServices));

    // The two callbacks below hold a guarded pointer, so once the controller is deleted they
    // answer with an empty status and zero disks.
    const QPointer<SyncSdk> sdk(sdk_);
    creation_ = new SyncCreation(SyncCreation::Services {dialogs_,
        [sdk] { return sdk != nullptr ? sdk->syncStatus() : QString(); },
        [sdk] { return sdk != nullptr ? sdk->validDiskCount() : 0; }}, this);
    actions_ = new SyncFolderActions(SyncFolderActions::Services {sdk_, dialogs_}, this);

    // The bus does not know the page's lifetime, so the handler checks the guard before it touches
    // sdk_.
    refreshEvents_ = NasEventBus::on<SyncRefreshEvent>([this, alive = PageGuard {this}](const SyncRefreshEvent&) {
        if (!alive) {
            return;
        }
        auto refreshing = sdk_->refreshSoon();
        Q_UNUSED(refreshing);
    });
    // Needs the controller, the creation flow and the actions, so it runs after all of them are
    // made.
    build();
}

Sync::~Sync()
{
    // Cancelled first, so that no refresh event restarts work on a page being torn down. sdk_ is a
    // child and is still alive in this destructor's body.
    refreshEvents_.cancel();
    sdk_->stopPolling();
}

void Sync::build()
{
    const NasPalette& colours = NasPalette::current();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colours.surface);
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 12);
    column->setSpacing(12);

    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    // Only a page opened as a route has somewhere to go back to; elsewhere no button is made,
    // which is why retranslate() tests back_.
    if (placement_ == Placement::route) {
        back_ = outlined(this, [this] {
            if (context_.router != nullptr) {
                context_.router->back();
            }
        });
        back_->setObjectName(QStringLiteral("back"));
        header->addWidget(back_);
    }
    create_ = new CreateSyncButton(this);
    connect(create_, &QPushButton::clicked, this, &Sync::showCreatePopup);
    header->addWidget(create_);
    // The handler reads actions_ when pressed, and the task it starts runs on without being
    // awaited.
    clear_ = outlined(this, [this] {
        auto clearing = actions_->clearAll();
        Q_UNUSED(clearing);
    });
    clear_->setObjectName(QStringLiteral("oneClickClear"));
    header->addWidget(clear_);
    header->addStretch(1);
    column->addLayout(header);

    downloadLine_ = new QWidget(this);
    auto* line = new QHBoxLayout(downloadLine_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    downloadText_ = new QLabel(downloadLine_);
    NasTextStyles::style(colours.mutedText, 13).applyTo(downloadText_);
    downloadLink_ = new QLabel(downloadLine_);
    downloadLink_->setObjectName(QStringLiteral("verySyncLink"));
    NasTextStyles::style(colours.accent, 13).applyTo(downloadLink_);
    downloadLink_->setCursor(Qt::PointingHandCursor);
    // The label is a link only as rich text; its target is a mere trigger, and the handler opens
    // the download page whatever it says.
    downloadLink_->setTextFormat(Qt::RichText);
    connect(downloadLink_, &QLabel::linkActivated, this, [this] { openDownloadPage(); });
    line->addWidget(downloadText_);
    line->addWidget(downloadLink_);
    line->addStretch(1);
    column->addWidget(downloadLine_);

    // All three pages exist from the start and keep their state; showBody() only changes which one
    // is on top.
    body_ = new QStackedWidget(this);
    auto* spinnerHolder = new QWidget(body_);
    auto* spinnerLayout = new QVBoxLayout(spinnerHolder);
    spinnerLayout->addStretch(1);
    spinnerLayout->addWidget(new CircularSpinner(spinnerHolder), 0, Qt::AlignHCenter);
    spinnerLayout->addStretch(1);
    spinner_ = spinnerHolder;
    spinner_->setObjectName(QStringLiteral("syncLoading"));
    table_ = new SyncDataTableWidget(sdk_, body_);
    empty_ = new SyncEmptyWidget(siteAddress(), body_);
    body_->addWidget(spinner_);
    body_->addWidget(table_);
    body_->addWidget(empty_);
    column->addWidget(body_, 1);

    // The folder's path travels as a route argument. Without a router the press does nothing.
    connect(table_, &SyncDataTableWidget::openFolder, this, [this](const QString& path) {
        if (context_.router != nullptr) {
            context_.router->push(QStringLiteral("/file"), {}, {{QStringLiteral("path"), path}});
        }
    });
    connect(table_, &SyncDataTableWidget::shareRequested, this, &Sync::openShareInfo);
    connect(table_, &SyncDataTableWidget::pauseRequested, this, [this](const QString& id) {
        auto toggling = actions_->stopOrStartSync(id);
        Q_UNUSED(toggling);
    });
    connect(table_, &SyncDataTableWidget::devicesRequested, this, [this](const QString& id) {
        auto opening = openDevices(id);
        Q_UNUSED(opening);
    });
    connect(empty_, &SyncEmptyWidget::downloadRequested, this, &Sync::openDownloadPage);
    connect(empty_, &SyncEmptyWidget::createRequested, this, [this] {
        auto sending = creation_->fileSyncSend();
        Q_UNUSED(sending);
    });
    // Bound after the whole body exists, because showBody() touches the download line and all
    // three pages.
    sdk_->rows.bind(this, [this] { showBody(); });
    retranslate();
}

void Sync::retranslate()
{
    const auto& texts = appTexts(this);
    clear_->setLabel(texts.onlineDownload().oneClickClear());
    if (back_ != nullptr) {
        back_->setLabel(texts.login().back());
    }
    downloadText_->setText(texts.mine().syncComputerOrMobileDownload());
    // The name is escaped because it is placed in HTML. Both values go into one arg() call, so a
    // percent sign with a digit in the name is not taken for a placeholder.
    downloadLink_->setText(QStringLiteral("<a href=\"download\" style=\"color: %1; text-decoration: none;\">%2</a>")
                               .arg(cssColor(NasPalette::current().accent), texts.mine().verySync().toHtmlEscaped()));
}

QWidget* Sync::shownBody() const
{
    return body_->currentWidget();
}

// While loading, the spinner shows and the download line is hidden, whatever the rows are. After
// that, rows give the table with the line, and no rows give the empty state without it.
void Sync::showBody()
{
    const bool any = !sdk_->rows.isEmpty();
    downloadLine_->setVisible(!loading_ && any);
    // The casts give the inner conditional one type, as the two widgets are of different classes.
    body_->setCurrentWidget(loading_ ? spinner_ : any ? static_cast<QWidget*>(table_) : static_cast<QWidget*>(empty_));
}

void Sync::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs at each showing; start() itself tells the first time from later ones.
    auto starting = start();
    Q_UNUSED(starting);
}

void Sync::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    sdk_->stopPolling();
}

// Brings the page to life when shown. The first run covers the body with the spinner until the
// refresh ends; later runs keep the old rows in view meanwhile.
QCoro::Task<> Sync::start()
{
    const PageGuard alive {this};
    const bool first = !started_;
    // Set before the wait, so that a second showing during the first refresh does not count as the
    // first again.
    started_ = true;
    if (first) {
        loading_ = true;
        showBody();
    }
    auto resuming = sdk_->resume();
    co_await std::move(resuming);
    if (!alive) {
        co_return;
    }
    // Hidden again while it refreshed: no poll for a page nobody sees.
    if (!isVisible()) {
        sdk_->stopPolling();
    }
    // Done even if the page is hidden by now: later runs have `first` false and would never take
    // the spinner away.
    if (first) {
        loading_ = false;
        showBody();
    }
}

void Sync::toast(const QString& text) const
{
    dialogs_->toast(text);
}

void Sync::showCreatePopup()
{
    DialogHost* host = context_.dialogs;
    if (host == nullptr) {
        return;
    }
    DialogOptions options;
    options.keepSingle = true;
    options.anchor = create_;
    options.anchorPlacement = DialogOptions::AnchorPlacement::below;
    // The choice comes long after this method has returned, so the host is held by a guarded
    // pointer and tested before use.
    const QPointer<DialogHost> guarded(host);
    host->show(SyncDialogs::createSyncTag, [this, guarded] {
        auto* popup = new DialogCreateSyncWidget;
        connect(popup, &DialogCreateSyncWidget::sendChosen, this, [this, guarded] {
            if (guarded) {
                // The pop-up is closed before the next step, which opens dialogs of its own.
                guarded->close(SyncDialogs::createSyncTag);
            }
            auto sending = creation_->fileSyncSend();
            Q_UNUSED(sending);
        });
        connect(popup, &DialogCreateSyncWidget::receiveChosen, this, [this, guarded] {
            if (guarded) {
                guarded->close(SyncDialogs::createSyncTag);
            }
            openPasteKey();
        });
        return popup;
    }, std::move(options));
}

void Sync::openPasteKey()
{
    DialogHost* host = context_.dialogs;
    if (host == nullptr) {
        return;
    }
    DialogOptions options;
    options.keepSingle = true;
    const QPointer<DialogHost> guarded(host);
    host->show(SyncDialogs::pasteKeyTag, [this, guarded] {
        auto* dialog = new DialogPasteKeyWidget;
        connect(dialog, &DialogPasteKeyWidget::createRequested, this, [this](const QString& typed) {
            auto submitting = submitKey(typed);
            Q_UNUSED(submitting);
        });
        connect(dialog, &DialogPasteKeyWidget::closeRequested, this, [guarded] {
            if (guarded) {
                guarded->close(SyncDialogs::pasteKeyTag);
            }
        });
        // The field has already dropped the oversized paste; the user only learns that the key is
        // not right.
        connect(dialog, &DialogPasteKeyWidget::pasteRefused, this,
            [this] { toast(appTexts(this).mine().incorrectKey()); });
        return dialog;
    }, std::move(options));
    // Focus is set after showing, and the dialog passes it on to its key field, so a key can be
    // pasted at once.
    if (QWidget* dialog = host->content(SyncDialogs::pasteKeyTag)) {
        dialog->setFocus(Qt::OtherFocusReason);
    }
}

// Takes the text by value: the signal's argument is a reference that need not outlive the first
// wait.
QCoro::Task<> Sync::submitKey(QString typed)
{
    // One check at a time: a second Enter while the first key is being checked does nothing.
    if (submitting_) {
        co_return;
    }
    const PageGuard alive {this};
    submitting_ = true;
    auto receiving = creation_->checkSecretKey(std::move(typed));
    co_await std::move(receiving);
    // The flag belongs to the page, so it is reset only while the page still exists.
    if (alive) {
        submitting_ = false;
    }
}

// Asks for the folder's devices first and opens the dialog only if that succeeds; a failure ends
// in a message. An unknown folder or a missing host ends it without a word.
QCoro::Task<> Sync::openDevices(QString folderId)
{
    const std::optional<SdkVerySyncListItem> folder = sdk_->row(folderId);
    DialogHost* host = context_.dialogs;
    if (!folder.has_value() || host == nullptr) {
        co_return;
    }
    // Guards the host as well as the page, because `host` is a plain pointer used again after the
    // wait.
    const PageGuard alive {this, host};
    auto reading = SyncDevicesSdk::handleSyncDevices(*folder, sdk_->connections());
    const SyncDevicesSdk::Opening opening = co_await std::move(reading);
    if (!alive) {
        co_return;
    }
    if (!opening.ok) {
        toast(ErrorExtension::getErrorCode(opening.msg));
        co_return;
    }
    DialogOptions options;
    options.keepSingle = true;
    const QPointer<DialogHost> guarded(host);
    Clock* clock = &sdk_->clock();
    // This factory borrows the locals by reference, so it has to run within show(). The handlers
    // connected inside run later and copy what they need.
    host->show(SyncDialogs::syncDevicesTag, [&] {
        auto* dialog = new DialogSyncDevicesWidget(new SyncDevicesSdk(*folder, opening.devices, clock));
        connect(dialog, &DialogSyncDevicesWidget::closeRequested, this, [guarded] {
            if (guarded) {
                guarded->close(SyncDialogs::syncDevicesTag);
            }
        });
        connect(dialog, &DialogSyncDevicesWidget::removeRequested, this, [this, guarded, folderId] {
            if (guarded) {
                guarded->close(SyncDialogs::syncDevicesTag);
            }
            // The id is looked up again there, so a folder that vanished while the dialog was open
            // brings up no removal dialog.
            openRemove(folderId);
        });
        return dialog;
    }, std::move(options));
}

void Sync::openShareInfo(const QString& folderId)
{
    const std::optional<SdkVerySyncListItem> folder = sdk_->row(folderId);
    DialogHost* host = context_.dialogs;
    if (!folder.has_value() || host == nullptr) {
        return;
    }
    const QPointer<DialogHost> guarded(host);
    host->show(SyncDialogs::sharedInfoTag, [&] {
        // Only the read-only key leaves the row; the dialog has no access to the folder's other
        // data.
        auto* dialog = new DialogSyncShareInfoWidget(folder->readOnlySecret());
        connect(dialog, &DialogSyncShareInfoWidget::closeRequested, this, [guarded] {
            if (guarded) {
                guarded->close(SyncDialogs::sharedInfoTag);
            }
        });
        connect(dialog, &DialogSyncShareInfoWidget::copyRequested, this, [this](const QString& key) {
            auto copying = copyKey(key);
            Q_UNUSED(copying);
        });
        return dialog;
    });
}

QCoro::Task<> Sync::copyKey(QString key)
{
    const PageGuard alive {this};
    auto copying = ClipboardUtil::copy(std::move(key));
    const bool copied = co_await std::move(copying);
    // A failed copy gives no message here.
    if (alive && copied) {
        toast(appTexts(this).file().copySuccess());
    }
}

// Looks the folder up afresh and does nothing if it is no longer listed or there is no host.
void Sync::openRemove(const QString& folderId)
{
    const std::optional<SdkVerySyncListItem> folder = sdk_->row(folderId);
    DialogHost* host = context_.dialogs;
    if (!folder.has_value() || host == nullptr) {
        return;
    }
    const QPointer<DialogHost> guarded(host);
    host->show(SyncDialogs::removeSyncTag, [&] {
        auto* dialog = new DialogRemoveSyncWidget(folder->path());
        connect(dialog, &DialogRemoveSyncWidget::closeRequested, this, [guarded] {
            if (guarded) {
                guarded->close(SyncDialogs::removeSyncTag);
            }
        });
        connect(dialog, &DialogRemoveSyncWidget::confirmRequested, this, [this, dialog, folderId] {
            // Comes before the removal starts, so a double press cannot start two. The raw
            // `dialog` pointer is valid here because the dialog itself is emitting the signal.
            dialog->setBusy(true);
            auto removing = removeFolder(folderId);
            Q_UNUSED(removing);
        });
        return dialog;
    });
}

QCoro::Task<> Sync::removeFolder(QString folderId)
{
    const PageGuard alive {this};
    auto removing = actions_->removeFolder(std::move(folderId));
    co_await std::move(removing);
    // The dialog is closed once the action has finished; no result is looked at here, so this also
    // happens when the folder was not removed.
    if (alive && context_.dialogs != nullptr) {
        context_.dialogs->close(SyncDialogs::removeSyncTag);
    }
}

void Sync::openDownloadPage()
{
    const QUrl page(siteAddress() + QStringLiteral("/download.html"));
    // A link opener supplied by the caller takes precedence over the system's.
    if (services_.openLink) {
        services_.openLink(page);
    } else {
        SystemOpen::openLink(page);
    }
}

void Sync::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

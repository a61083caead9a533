#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/sync/sync_sdk.h"
#include "nas_router/page_context.h"
#include "nas_sdk/event_bus/nas_event_subscription.h"

#include <QCoro/QCoroTask>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class CreateSyncButton;
class MyButton;
class QLabel;
class QStackedWidget;
class SyncCreation;
class SyncDataTableWidget;
class SyncDialogs;
class SyncEmptyWidget;
class SyncFolderActions;

// The folder sync page: the home window's side entry 9 and the route "/home/sync". It shows the
// device's sync folders in a table, or an introduction while there are none, and offers
// creating (sending or receiving) a folder, clearing them all, pausing and resuming one, its key,
// its devices and opening it in the file manager.
//
// It owns its controller: while it shows, the controller refreshes and polls; while it is hidden
// the poll stops. A SyncRefreshEvent (a folder made or removed) refreshes it at once, or right
// after the refresh under way.
class Sync final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumPageWidth = 1080;
    // The settings key of the sync service's web site, which holds "/download.html".
    static inline const QString siteKey = QStringLiteral("verySyncSite");
    static inline const QString defaultSite = QStringLiteral("https://www.verysync.invalid");

    enum class Placement {
        route,      // the page of "/home/sync", with a way back
        insideHome, // a page of the home window's view
    };

    struct Services {
        SyncSdk::Services sdk;                        // as SyncSdk::defaultServices() when users is null
        std::function<void(const QString&)> toast;    // empty: the overlay's queued toasts
        std::function<bool(const QUrl&)> openLink;    // empty: the desktop's browser
    };

    Sync(const PageContext& context, Services services, Placement placement = Placement::insideHome,
        QWidget* parent = nullptr);
    explicit Sync(const PageContext& context, QWidget* parent = nullptr);
    ~Sync() override;

    SyncSdk& sdk() const { return *sdk_; }
    SyncCreation& creation() const { return *creation_; }
    SyncFolderActions& actions() const { return *actions_; }
    const std::shared_ptr<SyncDialogs>& dialogs() const { return dialogs_; }
    bool isLoading() const { return loading_; }
    SyncDataTableWidget* table() const { return table_; }
    SyncEmptyWidget* introduction() const { return empty_; }
    QWidget* shownBody() const;

    // The page's actions, as its buttons and rows run them.
    void showCreatePopup();
    void openPasteKey();
    QCoro::Task<> openDevices(QString folderId);
    void openShareInfo(const QString& folderId);
    void openRemove(const QString& folderId);
    void openDownloadPage();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void showBody();
    QCoro::Task<> start();
    QCoro::Task<> submitKey(QString typed);
    QCoro::Task<> removeFolder(QString folderId);
    QCoro::Task<> copyKey(QString key);
    void toast(const QString& text) const;

    PageContext context_;
    Services services_;
    Placement placement_;
    SyncSdk* sdk_;
    std::shared_ptr<SyncDialogs> dialogs_;
    SyncCreation* creation_;
    SyncFolderActions* actions_;
    NasEventSubscription refreshEvents_;
    bool started_ = false;
    bool loading_ = false;
    bool submitting_ = false;
    MyButton* back_ = nullptr;
    CreateSyncButton* create_ = nullptr;
    MyButton* clear_ = nullptr;
    QWidget* downloadLine_ = nullptr;
    QLabel* downloadText_ = nullptr;
    QLabel* downloadLink_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* spinner_ = nullptr;
    SyncDataTableWidget* table_ = nullptr;
    SyncEmptyWidget* empty_ = nullptr;
};

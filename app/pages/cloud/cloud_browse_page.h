#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_cloud_drive/cloud_platform.h"
#include "nas_cloud_drive/cloud_sdk.h"
#include "app/pages/cloud/cloud_breadcrumb.h"
#include "nas_router/route_entry.h"
#include "nas_sdk/event_bus/nas_event_subscription.h"

#include <QCoro/QCoroTask>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class BaiduState;
class BaiduTaskPage;
class CloudFolderModel;
class CloudSignInHub;
class CloudUserWidget;
class MyButton;
class NotBoundAccountWidget;
class QLabel;
class QListView;
class QStackedWidget;
class QTableView;

// The browse page of one cloud drive: its folders one at a time with a breadcrumb, in a table or
// a grid; the binding while it is not bound; the import of the selection into a device folder;
// and the task panel of the drive. The query parameter `path` names the first folder (a folder
// key of the drive). The drives differ in how folders are keyed and named (the subclasses).
class CloudBrowsePage : public QWidget {
    Q_OBJECT

public:
    struct Services {
        CloudSdk::Services sdk = CloudSdk::defaultServices();
        CloudSignInHub* hub = nullptr;                      // null: the application's
        std::function<bool(const QUrl&)> openUrl;           // empty: the desktop's browser
        std::function<void(const QString&)> toast;          // empty: the window's toasts
        std::function<QCoro::Task<std::optional<QString>>()> chooseFolder; // empty: the device folder chooser
        std::function<QCoro::Task<std::optional<bool>>(QString title, QString content)> confirm; // empty: the kit's
    };

    // The services of a page opened by its route: an unbinding also takes the drive's sources
    // out of the media library.
    static Services routeServices(const RouteContext& context);

    ~CloudBrowsePage() override;

    CloudSdk& sdk() const { return *sdk_; }
    EnumCloudPlatform drive() const;
    // The folder keys from the bottom of the stack to the shown folder.
    QList<QString> folderStack() const;
    BaiduState* shownState() const;
    CloudBreadcrumb* breadcrumb() const { return breadcrumb_; }
    QTableView* table() const { return table_; }
    QListView* grid() const { return grid_; }
    NotBoundAccountWidget* notBound() const { return notBound_; }
    CloudUserWidget* userCard() const { return user_; }
    BaiduTaskPage* taskPage() const { return tasks_; }
    MyButton* importButton() const { return import_; }
    QLabel* message() const { return message_; }

    // `name` is what the breadcrumb shows for it (the key when empty).
    void openFolder(const QString& key, const QString& name = {});
    // A breadcrumb target: back to it when it is on the stack, else the stack becomes it alone.
    void goTo(const QString& key);
    QCoro::Task<> reload();
    QCoro::Task<> signIn();
    QCoro::Task<> importEntries(QList<SdkPanListData> entries);
    QCoro::Task<> unbind();
    void showTasks(bool shown);

protected:
    struct Folder {
        QString key;
        QString name;
    };

    CloudBrowsePage(const RouteContext& context, Services services, std::unique_ptr<CloudSdk> sdk, QWidget* parent);
    // The key a folder entry opens.
    virtual QString folderKeyOf(const SdkPanListData& entry) const = 0;
    // The breadcrumb of the folders on the stack, bottom first.
    virtual QList<CloudBreadcrumb::Part> breadcrumbOf(const QList<Folder>& stack) const = 0;
    // The stack changed (a folder opened, or the breadcrumb went back).
    virtual void stackChanged(const QList<Folder>& stack) { (void)stack; }
    // Shows the first folder and starts the polls; the subclass's constructor calls it last.
    void start();

    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showFolder(const QString& key, const QString& name);
    QString prefixed(const char* name) const;
    QString driveNameKey() const;
    void render();
    void retranslate();
    void toast(const QString& text);
    CloudSignInHub& hub() const;
    void entryActivated(const QModelIndex& index);
    // A secondary click selects the entry alone first (`selectAlone`); a long press does not.
    void contextMenuAt(const QPoint& position, QWidget* view, bool selectAlone);
    QCoro::Task<> bindWith(QString secret);
    bool isTransferLimit(const QString& code) const;
    void showTransferLimit();

    RouteContext context_;
    Services services_;
    std::unique_ptr<CloudSdk> sdk_;
    QList<Folder> stack_;
    std::map<QString, std::unique_ptr<BaiduState>> states_;
    std::unique_ptr<CloudFolderModel> model_;
    bool loading_ = false;
    bool importing_ = false;
    bool signingIn_ = false;
    NasEventSubscription bindingEvents_;

    QStackedWidget* pages_ = nullptr; // browse, tasks
    QStackedWidget* body_ = nullptr;  // not bound, folder, message
    MyButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    MyButton* import_ = nullptr;
    CloudUserWidget* user_ = nullptr;
    CloudBreadcrumb* breadcrumb_ = nullptr;
    NotBoundAccountWidget* notBound_ = nullptr;
    QStackedWidget* views_ = nullptr;
    QTableView* table_ = nullptr;
    QListView* grid_ = nullptr;
    QWidget* messageBox_ = nullptr;
    QLabel* message_ = nullptr;
    MyButton* retry_ = nullptr;
    BaiduTaskPage* tasks_ = nullptr;
};

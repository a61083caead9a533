#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_cloud_drive/cloud_sdk.h"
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
class CloudBreadcrumb;
class CloudFolderModel;
class CloudSignInHub;
class CloudUserWidget;
class MyButton;
class NotBoundAccountWidget;
class QLabel;
class QListView;
class QStackedWidget;
class QTableView;

// "/home/cloud/baiduCloud": the folders of the bound Baidu Netdisk, one folder at a time with
// its breadcrumb, in a table or a grid; the binding while it is not bound; the import of the
// selection into a device folder; and the task panel of the drive. The query parameter `path`
// names the first folder.
class BaiduCloudPage final : public QWidget {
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

    BaiduCloudPage(const RouteContext& context, Services services, QWidget* parent = nullptr);
    ~BaiduCloudPage() override;

    static PageFactory factory();

    BaiduSdk& controller() const { return *sdk_; }
    // The folder keys from the bottom of the stack to the shown folder.
    const QList<QString>& folderStack() const { return stack_; }
    BaiduState* shownState() const;
    CloudBreadcrumb* breadcrumb() const { return breadcrumb_; }
    QTableView* table() const { return table_; }
    QListView* grid() const { return grid_; }
    NotBoundAccountWidget* notBound() const { return notBound_; }
    CloudUserWidget* userCard() const { return user_; }
    BaiduTaskPage* taskPage() const { return tasks_; }
    MyButton* importButton() const { return import_; }
    QLabel* message() const { return message_; }

    void openFolder(const QString& key);
    // A breadcrumb target: back to it when it is on the stack, else the stack becomes it alone.
    void goTo(const QString& key);
    QCoro::Task<> reload();
    QCoro::Task<> signIn();
    QCoro::Task<> importEntries(QList<SdkPanListData> entries);
    QCoro::Task<> unbind();
    void showTasks(bool shown);

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showFolder(const QString& key);
    void render();
    void retranslate();
    void toast(const QString& text);
    CloudSignInHub& hub() const;
    void entryActivated(const QModelIndex& index);
    void contextMenuAt(const QPoint& position, QWidget* view);
    QCoro::Task<> bindWith(QString token);

    RouteContext context_;
    Services services_;
    std::unique_ptr<BaiduSdk> sdk_;
    QList<QString> stack_;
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

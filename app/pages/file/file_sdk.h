#pragma once

#include "app/pages/file/file_prompts.h"
#include "app/pages/file/order_item.h"
#include "app/transfers/transfer_queue.h"
#include "nas_core/state/observable_map.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ControllerRegistry;
class FileState;
class LocalFileChooser;
class UsbModel;

// The file page's controller: the view settings every folder view of the page shares (list or
// grid, sort key and direction; a new page starts as a list, newest first), the listing state
// of each open folder, the USB disks, and the page's uploads with the checks before them.
// Registered by type by the file page; its folder views, states and toolbar find it there.
class FileSdk final : public QObject {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<UsbModel> usbModel; // the registered one
        std::shared_ptr<FilePrompts> prompts;
        std::shared_ptr<LocalFileChooser> chooser;
        std::shared_ptr<TransferQueue> queue;
        std::function<bool()> isDiskFull; // empty: never full
    };
    // The registry's UsbModel (registering one when none is), the signed-in user's disk state
    // and the database's transfer queue; the dialogs and the chooser are the caller's.
    static Services defaultServices(ControllerRegistry& registry, std::shared_ptr<FilePrompts> prompts,
        std::shared_ptr<LocalFileChooser> chooser);

    explicit FileSdk(Services services, QObject* parent = nullptr);
    ~FileSdk() override;

    const std::shared_ptr<UsbModel>& usbModel() const { return services_.usbModel; }
    const Services& services() const { return services_; }

    ObservableValue<bool> listMode {true, this};
    ObservableValue<OrderItem> orderItem {OrderItem::createTime, this};
    ObservableValue<bool> isDesc {true, this};
    // The state of each folder view by its path; a later view of the same path replaces it.
    ObservableMap<QString, std::shared_ptr<FileState>> fileStates {this};

    // How name clashes of an upload are handled: override (confirm), skip (cancel), or none
    // when the question was closed.
    QCoro::Task<std::optional<DuplicateOperation>> duplicationCheckPass();
    // This client sets no size limit on uploads.
    static bool webUploadSizeCheckPass() { return true; }

    // Picks local files and queues their upload into the device folder, all in one write.
    QCoro::Task<> uploadFile(QString destination);
    // Picks one local folder and queues its upload into the device folder.
    QCoro::Task<> uploadFolder(QString destination);

private:
    bool refusedForFullDisk();
    QCoro::Task<> queueUploads(QList<TransferRequest> requests);

    Services services_;
    LifeGuard guard_;
};

#pragma once

#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_disk_records.h"
#include "nas_sdk/util/activity_counter.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>

class ControllerRegistry;
class DeviceSdk;
class DiskRepository;
class UsbModel;

// The disk information page's controller: the internal disks (the disk list without external
// ones), the external devices of the USB listing, their counts for the tabs, and the overall
// health of the internal disks. Shared through the registry by the settings window and its
// pages. UI thread only.
class DiskInformationSdk final : public QObject {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<UsbModel> usbModel;
        std::shared_ptr<DiskRepository> diskRepository;
        std::shared_ptr<DeviceSdk> deviceSdk;
    };

    explicit DiskInformationSdk(Services services, QObject* parent = nullptr);

    // The registered controller; made (with the registered USB model, disk list and device
    // controller, a disk list registered when none is) only when none is registered.
    static std::shared_ptr<DiskInformationSdk> registerIn(ControllerRegistry& registry);

    // Reloads the USB listing and the disk list together, then recounts.
    QCoro::Task<> reload();
    // Sets the counts from the two lists as they are now.
    void loadNum();

    // The health text of the internal disks: the worst code's text, "Normal" for none or an
    // unknown code.
    QString diskStatus() const;
    // The worst health code of the internal disks; -1 without any.
    qint64 worstStatus() const;

    QList<SdkDiskInfo> internalDisks() const;
    qsizetype externalDiskCount() const;

    const Services& services() const { return services_; }

    ObservableValue<int> totalCount {0, this};
    ObservableValue<int> internalCount {0, this};
    ObservableValue<int> externalCount {0, this};

    bool isIdle() const { return activity_.isIdle(); }

private:
    Services services_;
    ActivityCounter activity_;
};

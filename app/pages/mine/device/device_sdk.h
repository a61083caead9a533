#pragma once

#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_device_setting_records.h"
#include "nas_sdk/struct/sdk_disk_records.h"
#include "nas_sdk/struct/sdk_system_status.h"
#include "nas_sdk/util/activity_counter.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <array>
#include <cstddef>
#include <optional>

class ControllerRegistry;

// What a change of a unit setting (lights, disk sleep) gave: done, or the device's refusal as
// the text to show.
struct DeviceChangeOutcome {
    bool ok = false;
    QString errorText;
};

// The network ports the network card offers, and the wired port kept for pairing with Wi-Fi.
struct DevicePorts {
    QList<SdkNetworkWlan0> shown;
    std::optional<SdkNetworkWlan0> eth0;
};

// What the client knows of the signed-in device: its status and the model flags read from it,
// load figures, hardware facts, unit settings and network ports. Registered by the home window
// for the whole session; the settings pages find it in the registry. Reads of one kind are
// numbered: an answer older than the last one asked for is dropped. UI thread only.
class DeviceSdk final : public QObject {
    Q_OBJECT

public:
    // The one model that hosts the office suite.
    static inline const QString dockerModel = QStringLiteral("Dravik 1");
    // The dual-port model, reset from its settings rather than with its buttons.
    static inline const QString dualPortModel = QStringLiteral("Dravik 1 PRO");

    explicit DeviceSdk(QObject* parent = nullptr);

    // Registers the disk list (unless one is registered: none is made then) and this controller
    // (unless one is registered); returns the registered controller.
    static std::shared_ptr<DeviceSdk> registerIn(ControllerRegistry& registry);

    // Starts the user list and the system status, not awaited.
    void onInit();
    // The user list, then the system status; a failure keeps what was loaded (and is logged).
    QCoro::Task<> load();

    // Each read stores a successful answer and completes; a failure keeps what was held (so a
    // failed hardware or network read keeps its card).
    QCoro::Task<> getSystemStatus();
    QCoro::Task<> getPerformanceParameters();
    QCoro::Task<> getHardwareInfo();
    QCoro::Task<> getUnitStatus();
    QCoro::Task<> getNetworkInfoInfo();

    // Toggles the lights (on when they are not known to be on); on success rereads the units.
    QCoro::Task<DeviceChangeOutcome> changedLight();
    // Sends the minutes before the disks sleep; on success rereads the units.
    QCoro::Task<DeviceChangeOutcome> changedDiskSleep(qint64 minutes);

    ObservableValue<std::optional<SdkSystemStatus>> statusRecord {std::nullopt, this};
    ObservableValue<bool> isQ8Model {false, this};
    ObservableValue<bool> isDravik1Model {false, this};
    ObservableValue<bool> isDualPortModel {false, this};
    ObservableValue<SdkPerformanceParameters> performanceRecord {SdkPerformanceParameters(SdkObject::Json::object()), this};
    ObservableValue<SdkHardwareInfo> hardwareRecord {SdkHardwareInfo(SdkObject::Json::object()), this};
    ObservableValue<SdkDevInfoList> devInfo {SdkDevInfoList(SdkObject::Json::object()), this};
    ObservableValue<SdkNetworkConfig2> networkRecord {SdkNetworkConfig2(SdkObject::Json::object()), this};
    ObservableValue<QList<SdkNetworkWlan0>> shownPorts {{}, this};
    ObservableValue<std::optional<SdkNetworkWlan0>> selectedPort {std::nullopt, this};

    // The held status names the model that hosts the office suite.
    bool isSupportDocker() const;
    // The processor line ("处理器" for a Chinese device, else "CPU"); "" without facts.
    QString cpuValues() const;
    // The memory lines ("内存", then "Memory", those present) joined with a blank.
    QString runningMemoryValues() const;

    // The ports to offer for a network answer, given the model and the wired port kept so far.
    static DevicePorts portsFor(const SdkNetworkConfig2& config, bool dualPort, std::optional<SdkNetworkWlan0> keptEth0);
    // The processor line for a country ("ZH" reads the Chinese key).
    static QString cpuLine(const SdkHardwareInfo& hardware, const QString& country);
    static QString memoryLine(const SdkHardwareInfo& hardware);

    // No read or change runs.
    bool isIdle() const { return activity_.isIdle(); }

private:
    enum Kind : std::size_t { status, performance, hardware, unit, network, kindCount };
    // Numbers a new read of `kind`; an answer counts only while its number is the latest.
    quint64 nextRead(Kind kind) { return ++reads_[kind]; }
    bool isLatest(Kind kind, quint64 read) const { return reads_[kind] == read; }
    QCoro::Task<DeviceChangeOutcome> changeUnits(std::optional<qint64> light, std::optional<qint64> diskSleep);

    ActivityCounter activity_;
    std::array<quint64, kindCount> reads_ {};
    std::optional<SdkNetworkWlan0> eth0_;
};

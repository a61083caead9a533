#pragma once

#include "nas_sdk/struct/sdk_device_info.h"
#include "nas_sdk/util/clock.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

class DeviceDiscovery;
struct DeviceDiscoverySettings;
class LanDeviceModel;
class QHostAddress;

// Finds the devices on the local network for the local sign-in and the account-reset list: a
// discovery probe collects the devices that answer within the listening time, each completed with
// its short status asked at the device itself; then the cloud's same-network list confirms them.
// Only devices that answered the probe are shown, and only when their answer came from the
// address they name. Every scan ends with `finished` set, also when the discovery cannot start or
// the cloud list fails, so a refresh is always offered. Every status query is bounded in time.
// A scan takes each serial and address once, at most maxAnswers of them, and asks at most
// maxQueriesInFlight devices at a time (the others wait their turn), so that a flood of answers
// costs a bounded amount of work. UI thread only; timers come from the worker's clock.
class InternalScanSdk : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds listenTime {2000};
    static constexpr int cloudBatchSize = 5;
    static constexpr std::chrono::milliseconds localStatusLimit {15000};
    static constexpr std::chrono::milliseconds cloudStatusLimit {5000};
    // Distinct (serial, address) answers taken in one scan; later new ones are dropped.
    static constexpr int maxAnswers = 64;
    static constexpr int maxQueriesInFlight = 4;

    explicit InternalScanSdk(QObject* parent = nullptr);
    ~InternalScanSdk() override;

    // Starts a new scan from an empty list; returns once the probe is out (or start-up failed).
    QCoro::Task<> findDevice();
    // The cloud's same-network list, online devices only, completed with their status in batches.
    // False when the list could not be fetched.
    QCoro::Task<bool> getNasList();

    // The devices found, in the order they were first written.
    const std::vector<SdkDeviceInfo>& devices() const { return devices_; }
    bool finished() const { return finished_; }
    // The server ("host" or "host:port") of a device at this local address.
    QString deviceServer(const QString& address) const;
    // Whether the cloud's same-network list confirmed the device of this serial.
    bool isConfirmed(const QString& serial) const { return confirmed_.contains(serial); }
    const std::vector<SdkDeviceInfo>& cloudList() const { return cloudList_; }
    // The devices as cards, keyed by serial; follows every change.
    LanDeviceModel& model() const { return *model_; }
    // Status queries of local devices running now.
    int queriesInFlight() const { return inFlight_; }

signals:
    // The devices or the finished flag changed.
    void changed();

private:
    void take(const SdkDeviceInfo& device, const QHostAddress& sender, int scan);
    void askNext(int scan);
    void put(const SdkDeviceInfo& device);
    void updateModel();
    QCoro::Task<> askDevice(SdkDeviceInfo device, int scan);
    QCoro::Task<> endScan(int scan);

    std::vector<SdkDeviceInfo> devices_;
    QHash<QString, std::size_t> placeOf_; // serial -> index in devices_
    QSet<QString> answered_;              // serial and address of every answer taken this scan
    bool answersCut_ = false;             // answers were dropped past the bound (logged once)
    std::deque<SdkDeviceInfo> waiting_;   // answers whose status query has not started
    int inFlight_ = 0;
    std::unique_ptr<LanDeviceModel> model_;
    std::vector<SdkDeviceInfo> cloudList_;
    QSet<QString> confirmed_;
    std::unique_ptr<DeviceDiscoverySettings> settings_;
    bool finished_ = false;
    int scan_ = 0;
    std::unique_ptr<DeviceDiscovery> discovery_;
    std::unique_ptr<ClockTimer> timer_;
};

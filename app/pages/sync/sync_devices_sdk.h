#pragma once

#include "app/pages/sync/sync_rate_meter.h"
#include "nas_core/state/observable_list.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_sync_records.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;

// The devices of one sync folder as the devices dialog shows them: each remote device of the
// folder's completion answer with its name from the folder's peers and its connection figures,
// and, while it is connected, its input and output rates. The controller belongs to its dialog:
// it reads again 9 s after each round ends, on a timer of its own that goes with it, and stops
// at the first round that cannot be read. UI thread.
class SyncDevicesSdk : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds roundPause {9};

    // The completion entries paired with their connection and their peer, in the completion's
    // order; an entry without either is left out (logged). Rates are not set here.
    static QList<SdkVerySyncOtherCompletionData> pair(const QList<SdkVerySyncOtherCompletionData>& completion,
        const QHash<QString, SdkVerySyncConnectionsSubData>& connections, const SdkVerySyncListItem& folder);

    // What opening the dialog reads: the folder's completion paired with the connections of the
    // page's last refresh, or the failed answer.
    struct Opening {
        bool ok = false;
        QString msg;
        QList<SdkVerySyncOtherCompletionData> devices;
    };
    static QCoro::Task<Opening> handleSyncDevices(SdkVerySyncListItem folder,
        QList<SdkVerySyncConnectionsSubData> connections);

    SyncDevicesSdk(SdkVerySyncListItem folder, QList<SdkVerySyncOtherCompletionData> opened, Clock* clock = nullptr,
        QObject* parent = nullptr);
    ~SyncDevicesSdk() override;

    const SdkVerySyncListItem& folder() const { return folder_; }
    // The devices with `inBytes` and `outBytes` (bytes per second) once they are known.
    ObservableList<SdkVerySyncOtherCompletionData> devices {this};

    // Takes the opening figures as the first samples and runs the first round at once; with no
    // devices there are no rounds.
    void start();
    bool roundsRunning() const { return running_; }
    int roundCount() const { return rounds_; }

Q_SIGNALS:
    // A round ended (read or not).
    void roundEnded();

private:
    QCoro::Task<> round();
    void sampleRates(SdkVerySyncOtherCompletionData& device, qint64 arrivalMs, bool store);
    Clock& clock() const;

    SdkVerySyncListItem folder_;
    Clock* clock_;
    SyncRateMeter input_;
    SyncRateMeter output_;
    std::unique_ptr<ClockTimer> pause_;
    bool running_ = false;
    int rounds_ = 0;
};

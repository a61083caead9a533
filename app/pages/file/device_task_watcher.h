#pragma once

#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_storage_records.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Clock;
class TaskFileOptSdk;

// Follows one device task (copy, move, delete or extraction) by asking for its detail once a
// second until it finished, failed, was cancelled or was sent to the background, and keeps the
// progress dialog's figures in TaskFileOptSdk up to date for a copy, move or delete.
//
// The device's figures are read defensively: progress is kept within 0..100, finished files
// within 0..total, a rate that is no number counts as 0. A task that never reports "Finished"
// still ends through the dialog's buttons: the background button (TaskFileOptSdk::stopWatching)
// and a cancel the device accepted (cancel()) end the following after the current cycle.
class DeviceTaskWatcher final : public QObject {
    Q_OBJECT

public:
    enum class Kind { copy, move, remove, unzip };
    enum class Ending { finished, failed, cancelled, backgrounded };
    struct Outcome {
        Ending ending = Ending::failed;
        QString message; // for failed: the text to show
    };

    using Detail = std::function<QCoro::Task<SdkResponse<SdkFormattingInfo>>(QString taskId)>;
    using Cancel = std::function<QCoro::Task<SdkDummyResponse>(QString taskId)>;
    struct Services {
        Clock* clock = nullptr;                  // null: the worker's
        std::shared_ptr<TaskFileOptSdk> figures; // null: no figures (an extraction)
        Detail detail;                           // empty: NasTask::getTempTaskDetail
        Cancel cancel;                           // empty: NasTask::cancelTask
    };

    DeviceTaskWatcher(QString taskId, Kind kind, Services services, QObject* parent = nullptr);

    const QString& taskId() const { return taskId_; }

    // Follows the task to its end. The figures are not reset here.
    QCoro::Task<Outcome> watch();
    // Asks the device to cancel the task; when it agrees, the following ends as cancelled at
    // the next cycle. False when the device refused or could not be reached.
    QCoro::Task<bool> cancel();

    // One cycle's figures as the dialog shows them (exposed for the tests of odd answers).
    struct Figures {
        int progress = 0;
        double rateKilo = 0.0;
        int files = 0;
    };
    static Figures figuresOf(const SdkFormattingInfo& detail, Kind kind);

private:
    void apply(const SdkFormattingInfo& detail);

    QString taskId_;
    Kind kind_;
    Services services_;
    bool cancelAccepted_ = false;
    LifeGuard guard_;
};

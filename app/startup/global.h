#pragma once

#include "app/startup/startup_notice.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// What a start-up step answers: nothing on success, else what went wrong.
using StepOutcome = std::optional<QString>;

// One step of the global initialisation. An awaited step completes before the next starts and a
// failure of it ends the initialisation; a step that is not awaited is started and left to run,
// handling its own failures.
struct StartupStep {
    QString name;
    bool awaited = true;
    std::function<QCoro::Task<StepOutcome>()> run;
};

// The seams of start-up that other parts of the application fill in.
struct StartupHooks {
    // Starts the five transfer services; awaited (AppMain: DownloadManager::ensureInitialized).
    // Empty: the step only logs.
    std::function<QCoro::Task<>()> startTransfers;
    // The content partner's state; started, never awaited (it asks the device).
    std::function<QCoro::Task<>()> startContentPartner;
    // Shows the database hook's and the refused database's notices.
    NoticePresenter notice;
};

// The global services of the application, started in their order.
class Global {
public:
    // The steps in order: wake lock, region, object store, locale events, pull-to-refresh look,
    // settings store, download folder, device library, feature switches, content partner,
    // transfers, player library, database error hook, refused-database check.
    static std::vector<StartupStep> defaultSteps(StartupHooks hooks);

    // Runs `steps` in order; the first failing awaited step ends it with its outcome.
    static QCoro::Task<StepOutcome> init(std::vector<StartupStep> steps);
};

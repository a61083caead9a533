#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_core/state/observable_value.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

class ClockTimer;
class DownloadSdk;

// The three aria2 list tabs.
enum class Aria2ListKind { downloading, waiting, completed };

// The life of one open aria2 list tab: it loads its list once and, 2 s after that answer, starts
// the controller's poll; the downloading and waiting tabs stop the poll when they close. The tab
// makes one when it opens and drops it when it closes, and the delayed start goes with it.
class Aria2TabSession final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds pollDelay {2000};

    Aria2TabSession(std::shared_ptr<DownloadSdk> controller, Aria2ListKind kind, QObject* parent = nullptr);
    ~Aria2TabSession() override;

    // "active", "waiting" or "stopped".
    static QString listTypeOf(Aria2ListKind kind);

    // Shows the spinner, loads the tab's list, hides the spinner (whatever the answer), and
    // arms the delayed start of the poll.
    QCoro::Task<> loadData();
    bool isPollStartPending() const;

    ObservableValue<bool> loading {false};

private:
    std::shared_ptr<DownloadSdk> controller_;
    Aria2ListKind kind_;
    std::unique_ptr<ClockTimer> pollStart_;
};

// The life of one open m3u8 list tab: the in-progress tab starts a refresh and shows its spinner
// for 1 s; the finished tab shows it until the refresh is in, and 1 s more.
class M3u8TabSession final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds spinnerTail {1000};

    M3u8TabSession(std::shared_ptr<DownloadSdk> controller, bool finished, QObject* parent = nullptr);
    ~M3u8TabSession() override;

    QCoro::Task<> loadData();

    ObservableValue<bool> loading {false};

private:
    std::shared_ptr<DownloadSdk> controller_;
    bool finished_;
    std::unique_ptr<ClockTimer> spinnerEnd_;
};

#pragma once

#include "nas_core/state/observable_value.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// One fan mode: its key and the speed the device takes for it.
struct FanMode {
    QString key;
    qint64 speed = 0;
};

// The fan mode tab's rules. The speed is read once; a chosen mode is shown at once and sent,
// one change at a time: a choice made while one is out waits, and the answer it supersedes is
// not shown. A refusal puts the mode of the device's speed back and says why. UI thread only.
class FanModeController final : public QObject {
    Q_OBJECT

public:
    static const QList<FanMode>& modes();
    // The mode of a speed: the one with exactly that speed, else "auto".
    static QString keyForSpeed(qint64 speed);

    explicit FanModeController(QObject* parent = nullptr);

    // Reads the speed; a failure marks "auto". An answer that arrives after a change began is
    // dropped.
    QCoro::Task<> load();
    // Chooses a mode (the shown one, or an unknown key, does nothing while no change waits).
    void choose(const QString& key);

    // The key shown (empty until the first answer) and the device's speed as last known.
    ObservableValue<QString> currentKey {QString(), this};
    ObservableValue<qint64> currentSpeed {0, this};

    bool isIdle() const { return !sending_ && !loading_; }

Q_SIGNALS:
    // A change the device refused (or did not answer), with the text to show.
    void refused(const QString& errorText);

private:
    QCoro::Task<> send();

    std::optional<QString> waiting_;
    bool sending_ = false;
    bool loading_ = false;
    quint64 changes_ = 0;
};

#pragma once

#include <QObject>
#include <QPointer>

#include <optional>
#include <set>

// Which requests of a controller run now, so that a second tap on an OK button sends nothing
// while the first one's request runs. A flow holds its ticket for as long as it runs.
class AccountFlowGate : public QObject {
    Q_OBJECT

public:
    // Frees its flow when it goes, also once the gate is gone.
    class Ticket {
    public:
        Ticket(AccountFlowGate& gate, int flow);
        Ticket(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        Ticket& operator=(Ticket&&) = delete;
        ~Ticket();

    private:
        QPointer<AccountFlowGate> gate_;
        int flow_;
    };

    using QObject::QObject;

    // A ticket for `flow`, or none while that flow runs.
    std::optional<Ticket> enter(int flow);
    bool isRunning(int flow) const { return running_.count(flow) != 0; }

Q_SIGNALS:
    // A flow started or ended.
    void changed();

private:
    void leave(int flow);

    std::set<int> running_;
};

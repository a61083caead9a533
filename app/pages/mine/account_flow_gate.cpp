/*
 * Lets each flow number run once at a time: enter puts it into running_ and hands out a ticket,
 * whose destructor takes it out through leave, and both changes emit changed.
 */
#include "app/pages/mine/account_flow_gate.h"

AccountFlowGate::Ticket::Ticket(AccountFlowGate& gate, int flow)
    : gate_(&gate)
    , flow_(flow)
{
}

AccountFlowGate::Ticket::Ticket(Ticket&& other) noexcept
    : gate_(other.gate_)
    , flow_(other.flow_)
{
    // The emptied source frees nothing when it is destroyed, so only the last holder ends the
    // flow.
    other.gate_.clear();
}

AccountFlowGate::Ticket::~Ticket()
{
    if (AccountFlowGate* gate = gate_) {
        gate->leave(flow_);
    }
}

std::optional<AccountFlowGate::Ticket> AccountFlowGate::enter(int flow)
{
    if (!running_.insert(flow).second) {
        return std::nullopt;
    }
    Q_EMIT changed();
    return std::optional<Ticket>(std::in_place, *this, flow);
}

void AccountFlowGate::leave(int flow)
{
    if (running_.erase(flow) != 0) {
        Q_EMIT changed();
    }
}

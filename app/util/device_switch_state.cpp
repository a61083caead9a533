/*
 * Counts overlapping holds in one shared object, so finished() is emitted only when the last hold
 * ends.
 */
#include "app/util/device_switch_state.h"

DeviceSwitchState& DeviceSwitchState::instance()
{
    static DeviceSwitchState state;
    return state;
}

DeviceSwitchState::Hold::Hold()
{
    ++instance().depth_;
}

DeviceSwitchState::Hold::~Hold()
{
    DeviceSwitchState& state = instance();
    if (--state.depth_ == 0) {
        Q_EMIT state.finished();
    }
}

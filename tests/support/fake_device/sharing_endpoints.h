#pragma once

#include "tests/support/fake_device/sharing_state.h"

#include <memory>

class FakeDevice;

// The sharing services' endpoints over one SharingState: "/filesvr/..." (SMB; the service is
// switched by the administrator only), "/timemachine/getOperation" and "/timemachine/operation"
// (refused while SMB is off or above the free space) and "/dlna/..." (changes touch the
// signed-in user's entry only; added folders must exist in the served folder).
class SharingEndpoints {
public:
    explicit SharingEndpoints(FakeDevice& device);
    SharingEndpoints(const SharingEndpoints&) = delete;
    SharingEndpoints& operator=(const SharingEndpoints&) = delete;

    SharingState& state() { return *state_; }
    const SharingState& state() const { return *state_; }

private:
    std::shared_ptr<SharingState> state_;
};

#pragma once

#include "nas_sdk/struct/sdk_device_setting_records.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>

// The device's network ports ("/network"): their state, and the switch between single ports
// and the bonded interface `bond0` of a dual-port device.
class NasNetwork {
public:
    NasNetwork() = delete;

    static QCoro::Task<SdkResponse<SdkNetworkConfig2>> getNetworkConfig2();
    // Joins the two wired ports into `bond0`; read the outcome from getNetworkConfig2().
    static QCoro::Task<SdkDummyResponse> enableBondMode6();
    // Separates the bonded ports again.
    static QCoro::Task<SdkDummyResponse> disableBondMode6();
};

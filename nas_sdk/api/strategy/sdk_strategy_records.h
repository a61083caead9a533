#pragma once

#include "nas_sdk/struct/sdk_object.h"

// The records of the device's strategy answer ("/strategy/getStrategy"). A missing map reads
// as an empty record.

// One module object of a module strategy: whether the module is on, and the keys that some
// modules add ("pan": baiduCloud; "moviewall": language and country).
class SdkNasModuleStrategyChild : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_BOOL(enabled, "enabled")       // true, or the text "true" in any letter case
    SDK_BOOL(baiduCloud, "baiduCloud")
    SDK_STRING(language, "language")
    SDK_STRING(country, "country")
};

// A strategy: its partner channel and the module strategy under `nasModuleStrategy`, a map from
// module key ("vrux", "aria2", "pan", "moviewall" ...) to a module object.
class SdkStrategyObjSvr : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(channel, "channel")
    SDK_MAP(nasModuleStrategy, "nasModuleStrategy")
};

// The answer's data: the device's own strategy and the composed one that overrides it.
class SdkStrategyData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_MAP_RECORD(strategyObjSvr, SdkStrategyObjSvr, "strategyObj_svr")
    SDK_MAP_RECORD(strategyCompose, SdkStrategyObjSvr, "strategy_compose")
};

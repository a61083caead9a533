#pragma once

#include "nas_sdk/util/result.h"

#include <QString>

// Why a discovery could not start: its settings were unusable, the socket could not be bound,
// the probe could not be sent, or the discovery was destroyed before its start-up ended.
struct DiscoveryError {
    enum class Kind { settings, bind, send, ended };

    Kind kind = Kind::ended;
    QString message;

    QString toString() const;
    bool operator==(const DiscoveryError&) const = default;
};

QString toString(DiscoveryError::Kind kind);

// The outcome of a discovery's start-up (and of its stop, which reports the same failure).
using DiscoveryResult = Result<void, DiscoveryError>;

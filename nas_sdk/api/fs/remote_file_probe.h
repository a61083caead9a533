#pragma once

#include <QtGlobal>

#include <optional>

// What a HEAD of a device file said: it is there (200; its length when the answer declared one,
// 0 included), it is not (404), or nothing usable came back (another status, no answer).
struct RemoteFileProbe {
    enum class Kind { present, missing, unknown };

    Kind kind = Kind::unknown;
    std::optional<qint64> length; // present only

    bool operator==(const RemoteFileProbe&) const = default;
};

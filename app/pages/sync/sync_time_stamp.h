#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The time stamps of the sync service ("2024-01-01T08:00:03.25Z", with or without fractions and
// zone) in milliseconds since the epoch; none for a text that is no date and time.
namespace SyncTimeStamp {
std::optional<qint64> msOf(const QString& text);
} // namespace SyncTimeStamp

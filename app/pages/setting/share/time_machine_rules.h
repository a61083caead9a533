#pragma once

#include <QString>

#include <optional>

// The Time Machine size limit's check.
namespace TimeMachineRules {

// The quota in bytes: decimal digits times 2^30 for "GB", 2^40 for any other unit (the empty
// one included); none for no number or a product beyond 64 bits.
std::optional<qint64> quotaBytes(const QString& digits, const QString& unit);

// Whether the size dialog's input may be sent: always without a limit; with one, a quota that
// fits in `freeBytes` (equal passes).
bool isValidInput(bool sizeLimited, const QString& digits, const QString& unit, qint64 freeBytes);

} // namespace TimeMachineRules

#pragma once

#include <QString>

#include <cstddef>
#include <optional>

// The enumerations stored in the task and job tables as the member's position (0, 1, ...).
// Their text form is the enumeration's name, a point and the member ("JobAction.upload").

// The direction of a transfer.
enum class JobAction { upload, download };
// The kind of task; every task is written as normal.
enum class JobType { normal, dcim };
// What to do when a name already exists at the destination: overwrite, skip the entry, or not
// decided.
enum class DuplicateOperation { override, skip, none };

// The member at a stored position, or nothing for a position no member has.
template <class Enumeration>
std::optional<Enumeration> enumFromPosition(qint64 position);
template <>
std::optional<JobAction> enumFromPosition<JobAction>(qint64 position);
template <>
std::optional<JobType> enumFromPosition<JobType>(qint64 position);
template <>
std::optional<DuplicateOperation> enumFromPosition<DuplicateOperation>(qint64 position);

template <class Enumeration>
constexpr qint64 positionOf(Enumeration member)
{
    return static_cast<qint64>(member);
}

QString toString(JobAction action);
QString toString(JobType type);
QString toString(DuplicateOperation operation);

std::size_t qHash(JobAction action, std::size_t seed = 0) noexcept;
std::size_t qHash(JobType type, std::size_t seed = 0) noexcept;
std::size_t qHash(DuplicateOperation operation, std::size_t seed = 0) noexcept;

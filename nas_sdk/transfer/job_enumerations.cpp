/*
 * Converts the three job enumerations to and from their stored positions, and to text and hashes.
 * The name arrays tie this together: their sizes bound the positions enumFromPosition accepts, and
 * their entries supply the text. Each array must therefore follow its enumeration's declaration
 * order.
 */
#include "nas_sdk/transfer/job_enumerations.h"

#include <QHashFunctions>

#include <array>

namespace {

template <class Enumeration, std::size_t count>
std::optional<Enumeration> memberAt(qint64 position)
{
    // The cast below would take numbers no member has, so the range is checked first: with two
    // members, 0 and 1 pass while -1 and 2 give nothing.
    if (position < 0 || position >= static_cast<qint64>(count)) {
        return std::nullopt;
    }
    return static_cast<Enumeration>(position);
}

template <std::size_t count>
QString nameAt(const char* enumeration, const std::array<const char*, count>& members, qint64 position)
{
    return QLatin1StringView(enumeration) + QLatin1Char('.') + QLatin1StringView(members.at(static_cast<std::size_t>(position)));
}

// A member appended to an enumeration needs its name here too; without it, its position reads back
// as nothing and toString throws from at().
constexpr std::array<const char*, 2> actionNames {"upload", "download"};
constexpr std::array<const char*, 2> typeNames {"normal", "dcim"};
constexpr std::array<const char*, 3> duplicateNames {"override", "skip", "none"};

} // namespace

template <>
std::optional<JobAction> enumFromPosition<JobAction>(qint64 position)
{
    return memberAt<JobAction, actionNames.size()>(position);
}

template <>
std::optional<JobType> enumFromPosition<JobType>(qint64 position)
{
    return memberAt<JobType, typeNames.size()>(position);
}

template <>
std::optional<DuplicateOperation> enumFromPosition<DuplicateOperation>(qint64 position)
{
    return memberAt<DuplicateOperation, duplicateNames.size()>(position);
}

QString toString(JobAction action)
{
    return nameAt("JobAction", actionNames, positionOf(action));
}

QString toString(JobType type)
{
    return nameAt("JobType", typeNames, positionOf(type));
}

QString toString(DuplicateOperation operation)
{
    return nameAt("DuplicateOperation", duplicateNames, positionOf(operation));
}

std::size_t qHash(JobAction action, std::size_t seed) noexcept
{
    // The qint64 argument selects Qt's integer overload; passing the enumeration itself would call
    // this function again.
    return ::qHash(positionOf(action), seed);
}

std::size_t qHash(JobType type, std::size_t seed) noexcept
{
    return ::qHash(positionOf(type), seed);
}

std::size_t qHash(DuplicateOperation operation, std::size_t seed) noexcept
{
    return ::qHash(positionOf(operation), seed);
}

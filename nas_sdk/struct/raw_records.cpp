/*
 * Fills a flat table of byte offsets and answers member lookups from it. Records own consecutive
 * runs of one shared member vector, so the calls must come as beginRecord, that record's addMember
 * calls, then endRecord.
 */
#include "nas_sdk/struct/raw_records.h"

void RawRecords::reserve(std::size_t records, std::size_t members)
{
    records_.reserve(records);
    members_.reserve(members);
}

void RawRecords::beginRecord(std::size_t objectStart)
{
    records_.push_back(Record {static_cast<std::uint32_t>(objectStart), 0, static_cast<std::uint32_t>(members_.size())});
}

void RawRecords::addMember(std::string_view key, std::string_view value)
{
    // Both views must point into the buffer of bytes_, because the offsets are pointer differences
    // from its start.
    members_.push_back(Member {offsetOf(key), static_cast<std::uint32_t>(key.size()), offsetOf(value),
        static_cast<std::uint32_t>(value.size())});
}

void RawRecords::endRecord(std::size_t objectEnd)
{
    Record& record = records_.back();
    record.objectLength = static_cast<std::uint32_t>(objectEnd) - record.objectStart;
}

std::string_view RawRecords::object(std::size_t row) const
{
    const Record& record = records_[row];
    return slice(record.objectStart, record.objectLength);
}

std::optional<std::string_view> RawRecords::value(std::size_t row, std::string_view key) const
{
    const std::size_t first = records_[row].firstMember;
    // A run ends where the next record's begins, and the last one ends with the vector: with
    // firstMember 0 and 3, row 0 spans members 0 to 2.
    const std::size_t end = row + 1 < records_.size() ? records_[row + 1].firstMember : members_.size();
    for (std::size_t i = end; i > first; --i) {
        const Member& member = members_[i - 1];
        if (member.keyLength == key.size() && slice(member.keyStart, member.keyLength) == key) {
            return slice(member.valueStart, member.valueLength);
        }
    }
    return std::nullopt;
}

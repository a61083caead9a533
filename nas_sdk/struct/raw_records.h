#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// Records read straight from an answer's bytes: the bytes themselves and, per record, where its
// object and each of its members stand in them. A record built on a row (SdkObject::RawRow)
// answers its typed getters from the member texts and parses its object only when it needs a
// map. The table is read-only once built, so rows on any thread may share it.
class RawRecords {
public:
    using Pointer = std::shared_ptr<const RawRecords>;

    // Where a member stands: its key's text (no quotes, no escapes) and its value's JSON text.
    struct Member {
        std::uint32_t keyStart;
        std::uint32_t keyLength;
        std::uint32_t valueStart;
        std::uint32_t valueLength;
    };

    explicit RawRecords(QByteArray bytes) : bytes_(std::move(bytes)) {}

    // Building: a record's members go between beginRecord and endRecord, in answer order.
    void beginRecord(std::size_t objectStart);
    void addMember(std::string_view key, std::string_view value);
    void endRecord(std::size_t objectEnd);
    void reserve(std::size_t records, std::size_t members);

    std::size_t size() const { return records_.size(); }
    std::string_view text() const
    {
        return std::string_view(bytes_.constData(), static_cast<std::size_t>(bytes_.size()));
    }
    // The JSON text of record `row`'s object.
    std::string_view object(std::size_t row) const;
    // The JSON text of the last member `key` of record `row` (a later duplicate wins, as in a
    // parsed map); nothing when it has none.
    std::optional<std::string_view> value(std::size_t row, std::string_view key) const;

private:
    struct Record {
        std::uint32_t objectStart;
        std::uint32_t objectLength;
        std::uint32_t firstMember;
    };
    std::string_view slice(std::uint32_t start, std::uint32_t length) const
    {
        return text().substr(start, length);
    }
    std::uint32_t offsetOf(std::string_view part) const
    {
        return static_cast<std::uint32_t>(part.data() - bytes_.constData());
    }

    QByteArray bytes_;
    std::vector<Record> records_;
    std::vector<Member> members_;
};

/*
 * Sorts photos into days by creation time and lays the days out as grid children. Times takes the
 * quickest source it can: the shared columns when the list is exactly their rows, otherwise one
 * text per photo. The grouping then gives each row's date to a collector, which builds groups,
 * header positions and kinds in one pass at the end. Plain timestamps in the columns avoid the
 * full date parser, and the others go through it.
 */
#include "app/pages/photo/photo_grouping.h"

#include "nas_sdk/struct/iso_date_time.h"

#include <string_view>
#include <unordered_map>

namespace PhotoGrouping {

namespace {

// Reads a fixed run of digits, "05" as 5, and returns -1 at a non-digit, which no valid number can
// equal. The range must lie inside the text; the callers check the length first.
int digitsAt(std::string_view text, std::size_t at, std::size_t count)
{
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// The date of a head that is a plain date and its separator ("2024-05-01 " or "2024-05-01T").
std::optional<QDate> plainDateHead(std::string_view head)
{
    // The length check comes first, as it makes the fixed indexes after it valid.
    if (head.size() != 11 || head[4] != '-' || head[7] != '-' || (head[10] != ' ' && head[10] != 'T')) {
        return std::nullopt;
    }
    const int year = digitsAt(head, 0, 4);
    const int month = digitsAt(head, 5, 2);
    const int day = digitsAt(head, 8, 2);
    if (year < 0 || month < 0 || day < 0) {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// True for a time of day without a zone: "HH:MM:SS", optionally with a fraction.
bool isPlainTime(std::string_view tail)
{
    if (tail.size() < 8 || tail[2] != ':' || tail[5] != ':') {
        return false;
    }
    const int hours = digitsAt(tail, 0, 2);
    const int minutes = digitsAt(tail, 3, 2);
    const int seconds = digitsAt(tail, 6, 2);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) {
        return false;
    }
    if (tail.size() == 8) {
        return true;
    }
    // A separator needs at least one digit after it: "12:30:05.1" passes, "12:30:05." does not.
    if ((tail[8] != '.' && tail[8] != ',') || tail.size() == 9) {
        return false;
    }
    for (std::size_t i = 9; i < tail.size(); ++i) {
        if (tail[i] < '0' || tail[i] > '9') {
            return false;
        }
    }
    return true;
}

// Collects the days in the order of their first entry.
class DayCollector {
public:
    void add(std::uint32_t row, const std::optional<QDate>& day)
    {
        if (!day) {
            unknown_.push_back(row);
            return;
        }
        const qint64 key = day->toJulianDay();
        // The map holds indexes into the groups and not pointers, because the vector may move its
        // elements as it grows. Entries of one day share a group even when they are not neighbours
        // in the list.
        auto found = index_.find(key);
        if (found == index_.end()) {
            found = index_.emplace(key, groups_.size()).first;
            groups_.push_back(PhotoGroup {day, {}});
        }
        groups_[found->second].rows.push_back(row);
    }

    PhotoDays finish()
    {
        // Entries without a readable date form one last group, wherever they stood in the list.
        // The collector's contents are moved out here, so it is used up afterwards.
        if (!unknown_.empty()) {
            groups_.push_back(PhotoGroup {std::nullopt, std::move(unknown_)});
        }
        PhotoDays days;
        std::size_t children = groups_.size();
        for (const PhotoGroup& group : groups_) {
            children += group.rows.size();
        }
        days.kinds.reserve(children);
        days.headerAt.reserve(groups_.size());
        for (const PhotoGroup& group : groups_) {
            // The header's position is the number of children laid out so far: days of 3 and 2
            // entries get headers at 0 and 4, with 7 children in all.
            days.headerAt.push_back(static_cast<std::uint32_t>(days.kinds.size()));
            days.kinds.push_back(SliverGridItemType::header);
            days.kinds.insert(days.kinds.end(), group.rows.size(), SliverGridItemType::item);
        }
        days.groups = std::move(groups_);
        return days;
    }

private:
    std::vector<PhotoGroup> groups_;
    std::unordered_map<qint64, std::size_t> index_;
    std::vector<std::uint32_t> unknown_;
};

} // namespace

Times Times::of(const QList<SdkPhotoRemote>& photos)
{
    Times times;
    const PhotoIndexColumns* shared = photos.isEmpty() ? nullptr : photos.constFirst().columns();
    // Equal length is not enough: each photo must also be the row of its own index in the same
    // columns. A reordered or mixed list fails this and falls back to texts, because row numbers
    // of the columns would point at the wrong photos.
    bool allRows = shared != nullptr && shared->size() == static_cast<std::size_t>(photos.size());
    for (qsizetype i = 0; allRows && i < photos.size(); ++i) {
        const SdkPhotoRemote& photo = photos.at(i);
        allRows = photo.columns() == shared && photo.row() == static_cast<std::uint32_t>(i);
    }
    if (allRows) {
        times.columns_ = PhotoIndexColumns::Pointer(shared);
        return times;
    }
    times.texts_.reserve(photos.size());
    for (const SdkPhotoRemote& photo : photos) {
        times.texts_.append(photo.getString("create_time"));
    }
    return times;
}

std::size_t Times::size() const
{
    return columns_ != nullptr ? columns_->size() : static_cast<std::size_t>(texts_.size());
}

std::optional<QDate> dayOfText(QStringView text)
{
    const std::optional<QDateTime> time = parseIsoDateTime(text);
    if (!time || !time->isValid()) {
        return std::nullopt;
    }
    return time->date();
}

std::optional<QDate> dayOf(const SdkPhotoRemote& photo)
{
    return dayOfText(photo.getString("create_time"));
}

PhotoDays group(const Times& times)
{
    DayCollector days;
    if (times.columns_ == nullptr) {
        for (qsizetype row = 0; row < times.texts_.size(); ++row) {
            days.add(static_cast<std::uint32_t>(row), dayOfText(times.texts_.at(row)));
        }
        return days.finish();
    }
    const SharedHeadTextColumn& column = times.columns_->times;
    // Per head: its date when it is a plain date, read once.
    enum class HeadState : std::uint8_t { unread, plainDate, other };
    // Rows can share a head, so its date is parsed at the first row that uses it and reused for
    // the rest.
    std::vector<HeadState> states(column.headCount(), HeadState::unread);
    std::vector<QDate> dates(column.headCount());
    for (std::size_t row = 0; row < column.size(); ++row) {
        const std::uint32_t head = column.headIdOf(row);
        if (states[head] == HeadState::unread) {
            const std::optional<QDate> date = plainDateHead(column.head(head));
            states[head] = date ? HeadState::plainDate : HeadState::other;
            dates[head] = date.value_or(QDate());
        }
        const auto number = static_cast<std::uint32_t>(row);
        // The head's date is trusted only when the tail is a plain time in range. A tail with a
        // zone or an hour such as 25 sends the joined text through the full parser, which decides
        // on the date.
        if (states[head] == HeadState::plainDate && isPlainTime(column.tail(row))) {
            days.add(number, dates[head]);
        } else {
            days.add(number, dayOfText(QString::fromStdString(column.value(row))));
        }
    }
    return days.finish();
}

PhotoGroupList groupList(const QList<SdkPhotoRemote>& photos)
{
    return PhotoGroupList(photos, group(Times::of(photos)));
}

} // namespace PhotoGrouping

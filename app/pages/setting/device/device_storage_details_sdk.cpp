/*
 * Turns the member list and the signed-in user's disk figures into coloured bar segments. init()
 * collects the input and the translated names, segmentsFor computes the list without touching any
 * object state, and the result is published through the observable segments with its sum in
 * totalUnits_. Widths are counted in whole units of a hundredth of the disk, while the amounts for
 * the legend are kept separately in bytes.
 */
#include "app/pages/setting/device/device_storage_details_sdk.h"

#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/repository/user_repository.h"

#include <algorithm>
#include <limits>

namespace storage_chart {

namespace {

constexpr qint64 bytesPerMegabyte = 1'048'576;

// Megabytes as bytes, negative counted as 0 and too large held at the largest count.
qint64 bytesOf(qint64 megabytes)
{
    if (megabytes <= 0) {
        return 0;
    }
    // Capping before the multiplication keeps the product within qint64: the cap is 8796093022207
    // megabytes, and one more would overflow.
    constexpr qint64 most = std::numeric_limits<qint64>::max() / bytesPerMegabyte;
    return std::min(megabytes, most) * bytesPerMegabyte;
}

bool isOwnEntry(const SdkUserMemberInfo& member, const SdkUserInfo& user)
{
    // Empty fields are ruled out first, otherwise a member and a user who both lack a phone name
    // would count as the same person.
    return (!member.phone_name().isEmpty() && member.phone_name() == user.phoneName)
        || (!member.email().isEmpty() && member.email() == user.email);
}

} // namespace

const std::array<QColor, 20>& memberColours()
{
    return NasPalette::current().chartSeries;
}

QString displayName(const SdkUserMemberInfo& member)
{
    for (const QString& name : {member.userName(), member.memoName(), member.phone_name(), member.email()}) {
        if (!name.isEmpty()) {
            return name;
        }
    }
    return {};
}

Segments segmentsFor(const Input& input, QColor residualColour)
{
    Segments made;
    if (input.members.isEmpty() || !input.user.has_value()) {
        return made;
    }
    const SdkUserInfo& user = *input.user;
    // Whole division: a disk of 5000 megabytes gives a unit of 50, and one below 100 gives 0. The
    // return below then also prevents a division by zero.
    const qint64 unit = user.disksizeMbytes > 0 ? user.disksizeMbytes / 100 : 0;
    if (unit == 0) {
        return made;
    }
    // Each member gets at least one unit so that small use stays visible. With a unit of 50, 20
    // megabytes count as 1 and 120 as 2.
    const auto unitsOf = [unit](qint64 usedMbytes) { return std::max(usedMbytes, unit) / unit; };
    std::optional<SdkUserMemberInfo> own;
    const auto& colours = memberColours();
    for (qsizetype i = 0; i < input.members.size(); ++i) {
        const SdkUserMemberInfo& member = input.members.at(i);
        if (isOwnEntry(member, user)) {
            own = member;
        }
        const qint64 units = unitsOf(member.usedMbytes());
        made.segments.append({displayName(member), bytesOf(member.usedMbytes()), units,
            colours.at(static_cast<std::size_t>(i) % colours.size())});
        made.totalUnits += units;
    }
    // The member segments are replaced by two, but totalUnits stays right because the others get
    // the remainder: with 5 units in all and 2 of one's own, they get 3. Their bytes come from the
    // disk figures instead, as size less own use and free space.
    if (!input.administrator && own.has_value()) {
        const qint64 ownUnits = unitsOf(own->usedMbytes());
        const qint64 others = user.disksizeMbytes - std::max<qint64>(own->usedMbytes(), 0) - std::max<qint64>(user.diskfreeMbytes, 0);
        made.segments = {{displayName(*own), bytesOf(own->usedMbytes()), ownUnits, colours.at(0)},
            {input.otherUsersName, bytesOf(others), std::max<qint64>(made.totalUnits - ownUnits, 0), colours.at(1)}};
    }
    const qint64 freeUnits = std::max<qint64>(user.diskfreeMbytes, 0) / unit;
    made.segments.append({input.residualName, bytesOf(user.diskfreeMbytes), freeUnits, residualColour});
    made.totalUnits += freeUnits;
    return made;
}

} // namespace storage_chart

DeviceStorageDetailsSdk::DeviceStorageDetailsSdk(QColor residualColor, std::shared_ptr<UserRepository> users, QObject* parent)
    : QObject(parent)
    , residualColor_(residualColor)
    , users_(std::move(users))
{
    init();
}

void DeviceStorageDetailsSdk::init()
{
    storage_chart::Input input;
    if (users_ != nullptr) {
        input.members = users_->userList();
        input.user = users_->userInfo();
        input.administrator = users_->isAdminUser();
    }
    const auto& texts = nas_file_manager::t();
    input.otherUsersName = texts.login().totalOtherUsed();
    input.residualName = texts.mine().residualSpace();
    storage_chart::Segments made = storage_chart::segmentsFor(input, residualColor_);
    // The sum is stored before the list is published, because a listener on segments reads
    // totalUnits() as soon as it hears of the change.
    totalUnits_ = made.totalUnits;
    segments.refresh(std::move(made.segments));
}

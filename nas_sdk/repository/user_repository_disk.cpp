// The disk figures of the signed-in user, for the side bar's storage bar and the space warnings.
// The warnings use the account's own used space; the bar uses the whole disk's (total - free).
#include "nas_sdk/repository/user_repository.h"

#include "nas_sdk/struct/human_bytes.h"

#include <algorithm>

namespace {

// Less than this many MB left counts as nearly full.
constexpr qint64 nearlyFullRemainingMb = 204800;
// The storage bar never looks empty.
constexpr double smallestTotalShare = 0.05;

} // namespace

UserRepository::DiskFigures UserRepository::diskFigures() const
{
    const auto& info = userInfo_.value();
    if (!info) {
        return {};
    }
    return DiskFigures {std::max<qint64>(info->usedMbytes, 0), std::max<qint64>(info->disksizeMbytes, 0),
        std::max<qint64>(info->diskfreeMbytes, 0)};
}

QString UserRepository::getHumanBytes(qint64 mb)
{
    return humanBytes(mb);
}

QString UserRepository::currentUsedBytes() const
{
    return getHumanBytes(diskFigures().used);
}

QString UserRepository::totalBytes() const
{
    return getHumanBytes(diskFigures().total);
}

QString UserRepository::totalUsedBytes() const
{
    const DiskFigures figures = diskFigures();
    return getHumanBytes(figures.total - figures.free);
}

bool UserRepository::isDiskHalf() const
{
    const DiskFigures figures = diskFigures();
    return static_cast<double>(figures.used) > static_cast<double>(figures.total) / 2.0;
}

bool UserRepository::isDiskNearFull() const
{
    const DiskFigures figures = diskFigures();
    return figures.total - figures.used < nearlyFullRemainingMb;
}

double UserRepository::getTotalPercent() const
{
    const DiskFigures figures = diskFigures();
    if (figures.total == 0) {
        return 0;
    }
    const double share = static_cast<double>(figures.total - figures.free) / static_cast<double>(figures.total);
    return std::max(share, smallestTotalShare);
}

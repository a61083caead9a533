#include "app/pages/wx_robot/wx_robot_card_heights.h"

#include "app/pages/wx_robot/wx_robot_sdk.h"

namespace {

// Cards of one shape lay out the same widgets; only their texts differ.
QString shapeOf(const SdkWxMsgListItem& message)
{
    const QString kind = message.msgtype();
    if (kind == QLatin1String("link")) {
        return message.data().getString("description").isEmpty() ? QStringLiteral("link") : QStringLiteral("link+about");
    }
    if (kind == QLatin1String("file")) {
        return message.downloadStatus() == 2 ? QStringLiteral("file+mark") : QStringLiteral("file");
    }
    return kind;
}

} // namespace

WxRobotCardHeights::WxRobotCardHeights(QPointer<WxRobotSdk> sdk)
    : sdk_(std::move(sdk))
{
}

WxRobotCardHeights::~WxRobotCardHeights() = default;

int WxRobotCardHeights::of(const SdkWxMsgListItem& message, int width)
{
    const QString kind = message.msgtype();
    const bool hasMap = kind == QLatin1String("location") && sdk_ != nullptr && !sdk_->getAmapUrl(message.data()).isEmpty();
    if (const int fixed = WxRobotItemWidget::fixedHeightOf(kind, hasMap); fixed > 0) {
        return fixed;
    }
    const QString shape = shapeOf(message);
    // A file's name is elided to one line: its height is the same for every file of its shape.
    const bool sameForAll = kind == QLatin1String("file");
    const QString known = shape + QLatin1Char('@') + QString::number(width);
    if (sameForAll) {
        if (const auto found = sameHeights_.constFind(known); found != sameHeights_.constEnd()) {
            return *found;
        }
    }
    std::shared_ptr<WxRobotItemWidget>& card = measuring_[shape];
    if (card == nullptr) {
        // No services: the measuring card loads no picture and plays nothing.
        card = std::make_shared<WxRobotItemWidget>(message, 0, WxRobotItemWidget::Context {});
        card->ensurePolished();
    } else {
        card->showTextsOf(message);
    }
    const int height = card->heightForWidth(width);
    if (sameForAll) {
        sameHeights_.insert(known, height);
    }
    return height;
}

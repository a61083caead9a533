#pragma once

#include "app/pages/wx_robot/wx_robot_item_widget.h"

#include <QHash>
#include <QString>

#include <memory>

// The height a message's card will have at a width, without making the card: pictures, videos,
// stickers, voices and locations have fixed heights; texts, files and links are measured by one
// hidden card per kind and shape that shows each message's texts in turn, so a measured height
// is the height of the card itself.
class WxRobotCardHeights {
public:
    // `sdk`: tells whether a location has a map; none: no location has one.
    explicit WxRobotCardHeights(QPointer<WxRobotSdk> sdk = {});
    WxRobotCardHeights(const WxRobotCardHeights&) = delete;
    WxRobotCardHeights& operator=(const WxRobotCardHeights&) = delete;
    ~WxRobotCardHeights();

    int of(const SdkWxMsgListItem& message, int width);

private:
    QPointer<WxRobotSdk> sdk_;
    // By kind and shape ("link" with or without a description, "file" with or without its mark).
    QHash<QString, std::shared_ptr<WxRobotItemWidget>> measuring_;
    // Heights that do not depend on the texts, by shape and width.
    QHash<QString, int> sameHeights_;
};

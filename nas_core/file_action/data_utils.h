#pragma once

#include "nas_core/file_action/file_action.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// Which actions the preview offers for a picture, a video or a file, an action's title, and
// two small lookup tables other pages use. Each list is new, made of catalogue entries.
struct DataUtils {
    // The title of an action in the language of the moment, by its type; the empty text for
    // `downloaded`, `pass` and `private_`.
    static QString getFileActionTitle(const FileAction& action);

    // zoomIn, zoomOut, rotate: the base of the lists below.
    static std::vector<FileAction> getCommonAction();
    // The signed-in user's item on the device: the base, download, [lookOrigin], delete, more.
    static std::vector<FileAction> getRemotePhotoAction(bool showOrigin);
    // An item on a USB disk: the base, download, [lookOrigin], copy, detail.
    static std::vector<FileAction> getUsbPhotoAction(bool showOrigin);
    // An item another member shared: the base, [lookOrigin], detail.
    static std::vector<FileAction> getOtherSharedAction(bool showOrigin);
    // A recently-viewed or favourite entry: zoomIn, zoomOut, download, rotate.
    static std::vector<FileAction> getHistoryAction();
    // A picture of the chat assistant's messages: the base, copy, move, download, delete.
    static std::vector<FileAction> getWxRobotAction();
    // The preview's "more" pop-up: [move], copy, [rename, shortcut], detail.
    static std::vector<FileAction> getDetailsAction(bool canRename, bool canMove);

    // Disk health code -> label, made anew on each call: 0 normal, 3 warning, 5 critical.
    static std::map<int, QString> getDiskStatusOptions();
    // The photo timeline's kind filter by its tab 0, 1, 2: "ALL", "PIC", "VIDEO".
    static QStringList photoTypeRemoteMap();
};

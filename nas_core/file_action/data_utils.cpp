/*
 * Decides which actions a preview offers in each situation and what each action is called. The
 * list builders copy catalogue entries in display order, most of them starting from the zoom and
 * rotate base and adding to it. Titles are worked out separately by type, because a copied entry
 * carries the title of the language in which the catalogue was first built. No state is kept here,
 * so callers may change the lists they get.
 */
#include "nas_core/file_action/data_utils.h"

#include "nas_core/file_action/catalogue_rows.h"
#include "nas_core/file_action/user_actions.h"

#include <initializer_list>

namespace {

using T = FileActionType;

// The order of the given types becomes the order of the list, and a repeated type would appear
// twice.
std::vector<FileAction> entries(std::initializer_list<FileActionType> types)
{
    std::vector<FileAction> list;
    list.reserve(types.size());
    for (const FileActionType type : types) {
        list.push_back(UserActions::getFileAction(type));
    }
    return list;
}

void append(std::vector<FileAction>& list, FileActionType type)
{
    list.push_back(UserActions::getFileAction(type));
}

} // namespace

QString DataUtils::getFileActionTitle(const FileAction& action)
{
    // The switch names every enum value and has no default, so a compiler that checks switches
    // over enums can point out a newly added value that is not handled.
    switch (action.type()) {
    case T::zoomIn:
        return kitText(u"common.zoomIn");
    case T::zoomOut:
        return kitText(u"common.zoomOut");
    case T::rotate:
        return kitText(u"common.rotate");
    case T::lookOrigin:
        return kitText(u"common.viewArtwork");
    case T::createFolder:
        return kitText(u"common.newFolder");
    case T::delete_:
    case T::blackDeletePhoto:
        return kitText(u"common.delete");
    case T::rename:
        return kitText(u"common.rename");
    case T::copy:
        return kitText(u"common.copy");
    case T::move:
    case T::movePhoto:
        return kitText(u"common.move");
    case T::detail:
    case T::blackDetailPhoto:
        return kitText(u"common.details");
    case T::shortcut:
        return kitText(u"common.shortcut");
    case T::unShortcut:
        return QStringLiteral("取消快捷方式");
    case T::quicklySharing:
        return QStringLiteral("同步文件夹到其他设备");
    case T::upload:
        return kitText(u"common.upload");
    case T::uploaded:
        return kitText(u"common.alreadyUploaded");
    case T::download:
        return kitText(u"common.download");
    // These three return before the catalogue is asked, so the fixed titles in their rows are not
    // used here.
    case T::downloaded:
    case T::pass:
    case T::private_:
        return QString();
    case T::backup:
    case T::dual:
        return kitText(u"common.dualBackup");
    case T::share:
        return kitText(u"common.share");
    case T::unShare:
        return kitText(u"common.unshare");
    case T::unDual:
        return kitText(u"common.cancelingDoubleBackup");
    case T::more:
        return kitText(u"common.more");
    case T::externalShare:
    case T::deletePhoto:
    case T::copyPhoto:
    case T::detailPhoto:
    case T::shortcutPhoto:
    case T::renamePhoto:
    case T::morePhoto:
    case T::uploadPhoto:
    case T::downloadPhoto:
    case T::passPhoto:
    case T::privatePhoto:
    case T::sharePhoto:
    case T::addPhoto:
    case T::fileShare:
        // No bar shows these; their catalogue title, read in the language of the moment.
        return rowTitle(catalogueRow(action.type()));
    }
    // Reached only for a value outside the enum's names; it falls back to the title stored in the
    // entry.
    return action.title();
}

std::vector<FileAction> DataUtils::getCommonAction()
{
    return entries({T::zoomIn, T::zoomOut, T::rotate});
}

std::vector<FileAction> DataUtils::getRemotePhotoAction(bool showOrigin)
{
    std::vector<FileAction> list = getCommonAction();
    append(list, T::download);
    // The optional entry sits between download and delete_: with it the list has seven entries,
    // without it six.
    if (showOrigin) {
        append(list, T::lookOrigin);
    }
    append(list, T::delete_);
    append(list, T::more);
    return list;
}

std::vector<FileAction> DataUtils::getUsbPhotoAction(bool showOrigin)
{
    std::vector<FileAction> list = getCommonAction();
    append(list, T::download);
    if (showOrigin) {
        append(list, T::lookOrigin);
    }
    // Unlike the list for the user's own items, this one ends with copy and detail and offers
    // neither delete_ nor more.
    append(list, T::copy);
    append(list, T::detail);
    return list;
}

std::vector<FileAction> DataUtils::getOtherSharedAction(bool showOrigin)
{
    std::vector<FileAction> list = getCommonAction();
    if (showOrigin) {
        append(list, T::lookOrigin);
    }
    append(list, T::detail);
    return list;
}

std::vector<FileAction> DataUtils::getHistoryAction()
{
    // Written out in full because download comes before rotate here, an order that adding to the
    // common base cannot give.
    return entries({T::zoomIn, T::zoomOut, T::download, T::rotate});
}

std::vector<FileAction> DataUtils::getWxRobotAction()
{
    std::vector<FileAction> list = getCommonAction();
    for (const FileActionType type : {T::copy, T::move, T::download, T::delete_}) {
        append(list, type);
    }
    return list;
}

std::vector<FileAction> DataUtils::getDetailsAction(bool canRename, bool canMove)
{
    std::vector<FileAction> list;
    if (canMove) {
        append(list, T::move);
    }
    append(list, T::copy);
    // One flag governs two entries: without canRename the shortcut goes as well. With both flags
    // false only copy and detail remain; with both true there are five entries.
    if (canRename) {
        append(list, T::rename);
        append(list, T::shortcut);
    }
    append(list, T::detail);
    return list;
}

std::map<int, QString> DataUtils::getDiskStatusOptions()
{
    // The codes have gaps, so look them up with find: 1, 2 and 4 have no label, and operator[]
    // would insert an empty one.
    return {{0, kitText(u"common.normal")}, {3, kitText(u"common.warning")}, {5, kitText(u"common.critical")}};
}

QStringList DataUtils::photoTypeRemoteMap()
{
    return {QStringLiteral("ALL"), QStringLiteral("PIC"), QStringLiteral("VIDEO")};
}

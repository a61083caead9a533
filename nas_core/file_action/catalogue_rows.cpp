/*
 * Holds the file action catalogue as constant rows and answers questions about them: the row of a
 * type, its title and its name. Titles are resolved at the time of the call, either through the
 * kit's text table or from the fixed text in the row. The rows themselves never change, so the
 * references and spans handed out stay valid for the whole run.
 */
#include "nas_core/file_action/catalogue_rows.h"

#include "nas_core/i18n/strings.g.h"

#include <array>

namespace {

using T = FileActionType;

// Each row has exactly one of key and literal set, and rowTitle relies on that to choose its
// source. A new FileActionType value needs a row here and a higher array length; without the row,
// catalogueRow would answer with the `more` row. The row order is also the order of
// UserActions::catalogue().
constexpr std::array<CatalogueRow, 42> kRows {{
    {T::more, u"more", u"common.more", nullptr, u"dialog/icon_dialog_white_more"},
    {T::zoomIn, u"zoomIn", u"common.zoomIn", nullptr, u"play/icon_zoom_in"},
    {T::zoomOut, u"zoomOut", u"common.zoomOut", nullptr, u"play/icon_zoom_out"},
    {T::rotate, u"rotate", u"common.rotate", nullptr, u"play/icon_rotate"},
    {T::lookOrigin, u"lookOrigin", u"common.viewArtwork", nullptr, u"play/icon_origin_image"},
    {T::createFolder, u"createFolder", u"common.newFolder", nullptr, u"dialog/icon_dialog_file"},
    {T::delete_, u"delete", u"common.delete", nullptr, u"dialog/icon_dialog_white_delete"},
    {T::rename, u"rename", u"common.rename", nullptr, u"dialog/icon_dialog_name"},
    {T::copy, u"copy", u"common.copy", nullptr, u"dialog/icon_dialog_copy"},
    {T::move, u"move", u"common.move", nullptr, u"photo/photo_d_yidong"},
    {T::detail, u"detail", u"common.details", nullptr, u"dialog/icon_dialog_info"},
    {T::shortcut, u"shortcut", u"shortcut", nullptr, u"photo/photo_d_favorite"},
    {T::unShortcut, u"unShortcut", nullptr, u"取消快捷方式", u"dialog/icon_dialog_kuaijie"},
    {T::quicklySharing, u"quicklySharing", nullptr, u"同步文件夹到其他设备", u"dialog/icon_dialog_quickly_sharing"},
    {T::upload, u"upload", u"common.upload", nullptr, u"photo/photo_d_upload"},
    {T::uploaded, u"uploaded", u"common.alreadyUploaded", nullptr, u"photo/photo_d_upload"},
    {T::download, u"download", u"common.download", nullptr, u"dialog/icon_dialog_white_down"},
    {T::downloaded, u"downloaded", nullptr, u"已下载", u"dialog/icon_dialog_down"},
    {T::backup, u"backup", u"common.dualBackup", nullptr, u"dialog/icon_dialog_beifen"},
    {T::pass, u"pass", nullptr, u"快传", u"dialog/icon_dialog_pass"},
    {T::private_, u"private", nullptr, u"移入保险箱", u"dialog/icon_dialog_privacy"},
    {T::share, u"share", u"common.share", nullptr, u"dialog/icon_dialog_share"},
    {T::unShare, u"unShare", u"common.unshare", nullptr, u"dialog/icon_dialog_unshare"},
    {T::dual, u"dual", u"common.dualBackup", nullptr, u"dialog/icon_dialog_beifen"},
    {T::unDual, u"unDual", u"common.cancelingDoubleBackup", nullptr, u"dialog/icon_dialog_unbeifen"},
    {T::externalShare, u"externalShare", u"share", nullptr, u"dialog/icon_dialog_share"},
    {T::blackDeletePhoto, u"blackDeletePhoto", u"common.delete", nullptr, u"photo/photo_black_d_del"},
    {T::blackDetailPhoto, u"blackDetailPhoto", u"common.details", nullptr, u"photo/photo_black_d_info"},
    {T::deletePhoto, u"deletePhoto", u"common.delete", nullptr, u"photo/photo_d_del"},
    {T::copyPhoto, u"copyPhoto", u"common.copy", nullptr, u"photo/photo_d_fuzhi"},
    {T::movePhoto, u"movePhoto", u"common.move", nullptr, u"photo/photo_d_yidong"},
    {T::detailPhoto, u"detailPhoto", u"common.details", nullptr, u"photo/photo_d_info"},
    {T::shortcutPhoto, u"shortcutPhoto", u"shortcut", nullptr, u"photo/photo_d_kuaijie"},
    {T::renamePhoto, u"renamePhoto", u"common.rename", nullptr, u"photo/photo_d_rename"},
    {T::morePhoto, u"morePhoto", u"common.more", nullptr, u"photo/photo_d_more"},
    {T::uploadPhoto, u"uploadPhoto", u"common.upload", nullptr, u"photo/photo_d_upload"},
    {T::downloadPhoto, u"downloadPhoto", u"common.download", nullptr, u"photo/photo_d_down"},
    {T::passPhoto, u"passPhoto", nullptr, u"快传", u"photo/photo_d_pass"},
    {T::privatePhoto, u"privatePhoto", nullptr, u"移入保险箱", u"photo/photo_d_baoxian"},
    {T::sharePhoto, u"sharePhoto", u"share", nullptr, u"photo/photo_d_fenxiang"},
    {T::addPhoto, u"addPhoto", nullptr, u"添加到相册", u"photo/photo_d_add"},
    {T::fileShare, u"fileShare", nullptr, u"分享", u"photo/ic_share"},
}};

} // namespace

std::span<const CatalogueRow> catalogueRows()
{
    return kRows;
}

const CatalogueRow& catalogueRow(FileActionType type)
{
    // Rows are found by their type and not by the enum's numeric value, so the two orders may
    // differ.
    for (const CatalogueRow& row : kRows) {
        if (row.type == type) {
            return row;
        }
    }
    // Every value has a row (the catalogue test walks them all); the first stands in otherwise.
    return kRows.front();
}

// A key the text table does not know gives an empty string, so a mistyped key shows up as a blank
// title and not as an error.
QString kitText(QStringView key)
{
    return nas_core::t()[key].text().value_or(QString());
}

QString rowTitle(const CatalogueRow& row)
{
    // The key decides: `zoomIn` has one and follows the language, while `pass` has a null key and
    // reads 快传 in every language. A key without text gives an empty title; the literal is not
    // tried then, as it is null in such a row.
    return row.key != nullptr ? kitText(QStringView(row.key)) : QStringView(row.literal).toString();
}

// The name comes from the row, which is how `delete_` becomes "delete". The menu card builds its
// object names from it, so renaming a row also changes names such as "action_delete".
QString toString(FileActionType type)
{
    return QStringView(catalogueRow(type).name).toString();
}

/*
 * Checks the catalogue of file actions: the type, title and icon of its entries, their number, and
 * how titles behave when the language changes. buildCatalogue() makes a fresh list in the language
 * set at that moment, whereas catalogue() and getFileAction() serve a shared one whose titles stay
 * as first built. Tests of titles therefore set the language and build their own list, while types
 * and icons can be read from the shared one. DataUtils::getFileActionTitle() is the way to a title
 * in the current language.
 */
#include "nas_core/file_action/data_utils.h"
#include "nas_core/file_action/user_actions.h"
#include "tests/nas_core/kit_language.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using T = FileActionType;

// One row of the catalogue: its type, English title and icon.
struct EntryCase {
    T type;
    const char* title;
    const char* icon;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EntryCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EntryCase& c, std::ostream* out)
{
    *out << toString(c.type).toStdString();
}

class CatalogueEntryTest : public ::testing::TestWithParam<EntryCase> { };

TEST_P(CatalogueEntryTest, BuiltInEnglishWithItsIcon)
{
    setKitLanguage(KitLanguage::en);
    // Built anew after setting English, because the shared catalogue may have got its titles under
    // another language in an earlier test.
    const std::vector<FileAction> built = UserActions::buildCatalogue();
    const auto found = std::find_if(built.begin(), built.end(), [](const FileAction& a) { return a.type() == GetParam().type; });
    // Has to stop the test here, since found is dereferenced below.
    ASSERT_NE(found, built.end());
    EXPECT_EQ(found->title(), QString::fromUtf8(GetParam().title));
    EXPECT_EQ(found->icon(), QString::fromLatin1(GetParam().icon));
    // The shared entry is compared by icon and type only; its title depends on when the catalogue
    // was first used.
    EXPECT_EQ(UserActions::getFileAction(GetParam().type).icon(), QString::fromLatin1(GetParam().icon));
    EXPECT_EQ(UserActions::getFileAction(GetParam().type).type(), GetParam().type);
}

// Some titles, such as those of unShortcut, downloaded and fileShare, are Chinese even with
// English set, so they do not follow the language. Titles and icons repeat between types, which
// leaves the type as the only key: share and externalShare have both in common.
INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueEntryTest,
    ::testing::Values(EntryCase {T::more, "More", "dialog/icon_dialog_white_more"},
        EntryCase {T::zoomIn, "Zoom in", "play/icon_zoom_in"},
        EntryCase {T::zoomOut, "Zoom out", "play/icon_zoom_out"},
        EntryCase {T::rotate, "Rotate", "play/icon_rotate"},
        EntryCase {T::lookOrigin, "View artwork", "play/icon_origin_image"},
        EntryCase {T::createFolder, "New folder", "dialog/icon_dialog_file"},
        EntryCase {T::delete_, "Delete", "dialog/icon_dialog_white_delete"},
        EntryCase {T::rename, "Rename", "dialog/icon_dialog_name"},
        EntryCase {T::copy, "Copy", "dialog/icon_dialog_copy"},
        EntryCase {T::move, "Move", "photo/photo_d_yidong"},
        EntryCase {T::detail, "Details", "dialog/icon_dialog_info"},
        EntryCase {T::shortcut, "Favorite", "photo/photo_d_favorite"},
        EntryCase {T::unShortcut, "取消快捷方式", "dialog/icon_dialog_kuaijie"},
        EntryCase {T::quicklySharing, "同步文件夹到其他设备", "dialog/icon_dialog_quickly_sharing"},
        EntryCase {T::upload, "Upload", "photo/photo_d_upload"},
        EntryCase {T::uploaded, "Uploaded", "photo/photo_d_upload"},
        EntryCase {T::download, "Download", "dialog/icon_dialog_white_down"},
        EntryCase {T::downloaded, "已下载", "dialog/icon_dialog_down"},
        EntryCase {T::backup, "Dual backup", "dialog/icon_dialog_beifen"},
        EntryCase {T::pass, "快传", "dialog/icon_dialog_pass"},
        EntryCase {T::private_, "移入保险箱", "dialog/icon_dialog_privacy"},
        EntryCase {T::share, "Share", "dialog/icon_dialog_share"},
        EntryCase {T::unShare, "Cancel sharing", "dialog/icon_dialog_unshare"},
        EntryCase {T::dual, "Dual backup", "dialog/icon_dialog_beifen"},
        EntryCase {T::unDual, "Cancel backup", "dialog/icon_dialog_unbeifen"},
        EntryCase {T::externalShare, "Share", "dialog/icon_dialog_share"},
        EntryCase {T::blackDeletePhoto, "Delete", "photo/photo_black_d_del"},
        EntryCase {T::blackDetailPhoto, "Details", "photo/photo_black_d_info"},
        EntryCase {T::deletePhoto, "Delete", "photo/photo_d_del"},
        EntryCase {T::copyPhoto, "Copy", "photo/photo_d_fuzhi"},
        EntryCase {T::movePhoto, "Move", "photo/photo_d_yidong"},
        EntryCase {T::detailPhoto, "Details", "photo/photo_d_info"},
        EntryCase {T::shortcutPhoto, "Favorite", "photo/photo_d_kuaijie"},
        EntryCase {T::renamePhoto, "Rename", "photo/photo_d_rename"},
        EntryCase {T::morePhoto, "More", "photo/photo_d_more"},
        EntryCase {T::uploadPhoto, "Upload", "photo/photo_d_upload"},
        EntryCase {T::downloadPhoto, "Download", "photo/photo_d_down"},
        EntryCase {T::passPhoto, "快传", "photo/photo_d_pass"},
        EntryCase {T::privatePhoto, "移入保险箱", "photo/photo_d_baoxian"},
        EntryCase {T::sharePhoto, "Share", "photo/photo_d_fenxiang"},
        EntryCase {T::addPhoto, "添加到相册", "photo/photo_d_add"},
        EntryCase {T::fileShare, "分享", "photo/ic_share"}),
    [](const ::testing::TestParamInfo<EntryCase>& param) { return toString(param.param.type).toStdString(); });

TEST(CatalogueTest, HoldsEveryTypeOnceInItsOrder)
{
    const std::vector<FileAction>& all = UserActions::catalogue();
    // With 42 entries and no type inserted twice, the catalogue holds 42 different types. Of the
    // order, only the first and last places are checked.
    ASSERT_EQ(all.size(), 42u);
    std::set<T> seen;
    for (const FileAction& action : all) {
        EXPECT_TRUE(seen.insert(action.type()).second) << toString(action.type()).toStdString();
    }
    EXPECT_EQ(all.front().type(), T::more);
    EXPECT_EQ(all.back().type(), T::fileShare);
    // The underscore is there only because delete and private are C++ keywords; the text form
    // drops it.
    EXPECT_EQ(toString(T::delete_), QStringLiteral("delete"));
    EXPECT_EQ(toString(T::private_), QStringLiteral("private"));
}

TEST(CatalogueTest, TheTopLevelShortcutAndShareDifferFromTheCommonOnesInChinese)
{
    setKitLanguage(KitLanguage::zhCn);
    const std::vector<FileAction> chinese = UserActions::buildCatalogue();
    // English can return before the titles are read, since each entry got its title while the list
    // was built.
    setKitLanguage(KitLanguage::en);
    const auto titleOf = [&chinese](T type) {
        // The result of find_if is dereferenced unchecked, so titleOf may be asked only for types
        // the catalogue holds.
        return std::find_if(chinese.begin(), chinese.end(), [type](const FileAction& a) { return a.type() == type; })->title();
    };
    // In English both share and externalShare read "Share", so only the Chinese texts reveal that
    // they use different keys.
    EXPECT_EQ(titleOf(T::shortcut), QStringLiteral("快捷启动"));
    EXPECT_EQ(titleOf(T::externalShare), QStringLiteral("分享"));
    EXPECT_EQ(titleOf(T::share), QStringLiteral("共享"));
}

TEST(CatalogueTest, EntriesKeepTheirFirstTitlesWhileBarsReadTheLanguageOfTheMoment)
{
    const FileAction& entry = UserActions::getFileAction(T::delete_);
    // Which language this title is in depends on which test touched the catalogue first, so it is
    // compared with itself later and not with a fixed text.
    const QString first = entry.title();
    bool differed = false;
    for (const KitLanguage language : {KitLanguage::zhCn, KitLanguage::en}) {
        setKitLanguage(language);
        EXPECT_EQ(UserActions::getFileAction(T::delete_).title(), first);
        const QString shown = DataUtils::getFileActionTitle(entry);
        EXPECT_EQ(shown, nas_core::t().common().delete_());
        // The frozen title can match the current text in one of the two languages, so a difference
        // is required at least once over the loop and not on each pass. English comes last in the
        // list and so stays set for later tests.
        differed = differed || shown != first;
    }
    EXPECT_TRUE(differed);
}

} // namespace

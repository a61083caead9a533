/*
 * Checks the fixed tables behind the file actions: which actions a list function returns and in
 * what order, the title of an action type, the disk status labels and the photo tab kinds. Two
 * parameterised suites carry the larger tables; one compares the types of a list through
 * typesOf(), the other the title of a single type. Titles and labels depend on a language set
 * outside the tests, so those tests choose it before they read a text.
 */
#include "nas_core/file_action/data_utils.h"
#include "nas_core/file_action/user_actions.h"
#include "tests/nas_core/kit_language.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using T = FileActionType;

// Reduces actions to their types, keeping order and duplicates, so that one vector comparison
// catches a missing, extra or misplaced entry.
std::vector<T> typesOf(const std::vector<FileAction>& actions)
{
    std::vector<T> types;
    for (const FileAction& action : actions) {
        types.push_back(action.type());
    }
    return types;
}

struct ListCase {
    const char* name;
    std::vector<FileAction> actions;
    std::vector<T> types;
};

class ActionListTest : public ::testing::TestWithParam<ListCase> { };

TEST_P(ActionListTest, ListsItsEntriesInOrder)
{
    EXPECT_EQ(typesOf(GetParam().actions), GetParam().types);
    // Types alone would miss an entry built with other contents, so each one must also equal the
    // action UserActions gives for the same type.
    for (const FileAction& action : GetParam().actions) {
        EXPECT_EQ(action, UserActions::getFileAction(action.type()));
    }
}

// The flags insert entries in place instead of at the end: true puts lookOrigin after download, or
// after rotate where the list has no download. For details, the first flag adds rename and
// shortcut between copy and detail, and the second puts move in front. The last argument turns
// name into the test's suffix, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Lists, ActionListTest,
    ::testing::Values(ListCase {"Common", DataUtils::getCommonAction(), {T::zoomIn, T::zoomOut, T::rotate}},
        ListCase {"RemoteNoOrigin", DataUtils::getRemotePhotoAction(false),
            {T::zoomIn, T::zoomOut, T::rotate, T::download, T::delete_, T::more}},
        ListCase {"RemoteOrigin", DataUtils::getRemotePhotoAction(true),
            {T::zoomIn, T::zoomOut, T::rotate, T::download, T::lookOrigin, T::delete_, T::more}},
        ListCase {"UsbNoOrigin", DataUtils::getUsbPhotoAction(false),
            {T::zoomIn, T::zoomOut, T::rotate, T::download, T::copy, T::detail}},
        ListCase {"UsbOrigin", DataUtils::getUsbPhotoAction(true),
            {T::zoomIn, T::zoomOut, T::rotate, T::download, T::lookOrigin, T::copy, T::detail}},
        ListCase {"OtherSharedNoOrigin", DataUtils::getOtherSharedAction(false), {T::zoomIn, T::zoomOut, T::rotate, T::detail}},
        ListCase {"OtherSharedOrigin", DataUtils::getOtherSharedAction(true),
            {T::zoomIn, T::zoomOut, T::rotate, T::lookOrigin, T::detail}},
        ListCase {"History", DataUtils::getHistoryAction(), {T::zoomIn, T::zoomOut, T::download, T::rotate}},
        ListCase {"WxRobot", DataUtils::getWxRobotAction(),
            {T::zoomIn, T::zoomOut, T::rotate, T::copy, T::move, T::download, T::delete_}},
        ListCase {"DetailsNone", DataUtils::getDetailsAction(false, false), {T::copy, T::detail}},
        ListCase {"DetailsRename", DataUtils::getDetailsAction(true, false), {T::copy, T::rename, T::shortcut, T::detail}},
        ListCase {"DetailsMove", DataUtils::getDetailsAction(false, true), {T::move, T::copy, T::detail}},
        ListCase {"DetailsBoth", DataUtils::getDetailsAction(true, true),
            {T::move, T::copy, T::rename, T::shortcut, T::detail}}),
    [](const ::testing::TestParamInfo<ListCase>& param) { return std::string(param.param.name); });

// A plain TEST can reuse the suite name, since the parameterised one is registered as
// Lists/ActionListTest.
TEST(ActionListTest, EachCallGivesANewList)
{
    std::vector<FileAction> first = DataUtils::getCommonAction();
    // Emptying the returned vector must not reach the next caller: the second call still has
    // zoomIn, zoomOut and rotate.
    first.clear();
    EXPECT_EQ(DataUtils::getCommonAction().size(), 3u);
}

// The title a bar shows for each type, in English; "" for the three without one.
struct TitleCase {
    T type;
    // Held as UTF-8 and converted with fromUtf8, because some titles are Chinese.
    const char* title;
};

class ActionTitleTest : public ::testing::TestWithParam<TitleCase> { };

TEST_P(ActionTitleTest, ReadsTheTextOfItsType)
{
    setKitLanguage(KitLanguage::en);
    EXPECT_EQ(DataUtils::getFileActionTitle(UserActions::getFileAction(GetParam().type)), QString::fromUtf8(GetParam().title));
}

// Four titles are Chinese although English is set: unShortcut, quicklySharing, addPhoto and
// passPhoto. Several types share a title, as backup and dual do, so a title cannot identify its
// type; the test names come from toString of the type instead, which must differ for each row.
INSTANTIATE_TEST_SUITE_P(Titles, ActionTitleTest,
    ::testing::Values(TitleCase {T::zoomIn, "Zoom in"}, TitleCase {T::zoomOut, "Zoom out"}, TitleCase {T::rotate, "Rotate"},
        TitleCase {T::lookOrigin, "View artwork"}, TitleCase {T::createFolder, "New folder"},
        TitleCase {T::delete_, "Delete"}, TitleCase {T::blackDeletePhoto, "Delete"}, TitleCase {T::rename, "Rename"},
        TitleCase {T::copy, "Copy"}, TitleCase {T::move, "Move"}, TitleCase {T::movePhoto, "Move"},
        TitleCase {T::detail, "Details"}, TitleCase {T::blackDetailPhoto, "Details"}, TitleCase {T::shortcut, "Favorite"},
        TitleCase {T::unShortcut, "取消快捷方式"}, TitleCase {T::quicklySharing, "同步文件夹到其他设备"},
        TitleCase {T::upload, "Upload"}, TitleCase {T::uploaded, "Uploaded"}, TitleCase {T::download, "Download"},
        TitleCase {T::downloaded, ""}, TitleCase {T::pass, ""}, TitleCase {T::private_, ""},
        TitleCase {T::backup, "Dual backup"}, TitleCase {T::dual, "Dual backup"}, TitleCase {T::share, "Share"},
        TitleCase {T::unShare, "Cancel sharing"}, TitleCase {T::unDual, "Cancel backup"}, TitleCase {T::more, "More"},
        TitleCase {T::externalShare, "Share"}, TitleCase {T::addPhoto, "添加到相册"}, TitleCase {T::passPhoto, "快传"}),
    [](const ::testing::TestParamInfo<TitleCase>& param) { return toString(param.param.type).toStdString(); });

TEST(ActionTitleTest, TheShortcutBarTitleIsTheCommonOneInChinese)
{
    setKitLanguage(KitLanguage::zhCn);
    EXPECT_EQ(DataUtils::getFileActionTitle(UserActions::getFileAction(T::shortcut)), QStringLiteral("收藏"));
    EXPECT_EQ(DataUtils::getFileActionTitle(UserActions::getFileAction(T::share)), QStringLiteral("共享"));
    // share and sharePhoto have different words in Chinese, so the two types must not be merged.
    EXPECT_EQ(DataUtils::getFileActionTitle(UserActions::getFileAction(T::sharePhoto)), QStringLiteral("分享"));
    // No fixture restores the language here. The EXPECT checks above do not leave the function
    // when they fail, so this line is still reached.
    setKitLanguage(KitLanguage::en);
}

TEST(DataUtilsTest, DiskStatusLabelsFor0_3And5Only)
{
    setKitLanguage(KitLanguage::en);
    const std::map<int, QString> options = DataUtils::getDiskStatusOptions();
    ASSERT_EQ(options.size(), 3u);
    // Both sides read the current language's texts, so this pins which label belongs to which
    // code, not its wording.
    EXPECT_EQ(options.at(0), nas_core::t().common().normal());
    EXPECT_EQ(options.at(3), nas_core::t().common().warning());
    EXPECT_EQ(options.at(5), nas_core::t().common().critical());
    for (const int missing : {1, 2, 4}) {
        EXPECT_EQ(options.count(missing), 0u) << missing;
    }
}

TEST(DataUtilsTest, PhotoKindsByTab)
{
    EXPECT_EQ(DataUtils::photoTypeRemoteMap(), (QStringList {QStringLiteral("ALL"), QStringLiteral("PIC"), QStringLiteral("VIDEO")}));
}

} // namespace

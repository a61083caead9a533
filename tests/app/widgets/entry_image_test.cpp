// The picture of a listing entry: thumbnails for pictures and videos (the full file for animated
// ones) with their extension's icon standing in, type icons for other files, and the folder
// kinds in their order.
#include "app/pages/widgets/entry_image.h"

#include "nas_core/file_type/file_type_utils.h"
#include "nas_sdk/struct/sdk_file_records.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Json = nlohmann::ordered_json;

// One row of the table: flags are merged into a bare folder record, and the name becomes part of
// the test's name, so it must be unique and hold only letters, digits or underscores.
struct FolderCase {
    std::string name;
    Json flags;
    QString icon;
    bool centred;
};

class FolderIcon : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderIcon, TheFirstRuleThatAppliesGivesTheIcon)
{
    Json entry {{"absolute_path", "/f"}, {"is_file", false}};
    // update() adds the case's keys and would overwrite equal ones, so a row needs to state just
    // what sets it apart.
    entry.update(GetParam().flags);
    const EntryImage image = getImage(SdkFileItem(entry));
    EXPECT_EQ(image.icon.asset, GetParam().icon);
    EXPECT_EQ(image.centred, GetParam().centred);
    EXPECT_TRUE(image.address.isEmpty());
}

// Rows with two flags fix the precedence: shared with system or with dual has an icon of its own,
// and a dual system folder that is not shared takes the system icon, not the dual one. On USB,
// file_path "/" marks the disk itself; "/a" gets the normal icon but stays centred.
INSTANTIATE_TEST_SUITE_P(Table, FolderIcon,
    ::testing::Values(FolderCase {"SharedSystem", {{"is_sys_dir", true}, {"is_shared", true}}, "file/icon_downloaded_and_share", false},
        FolderCase {"SharedDual", {{"is_dual", true}, {"is_shared", true}}, "file/icon_dual_and_shared", false},
        FolderCase {"DualSystemNotShared", {{"is_dual", true}, {"is_sys_dir", true}}, "file/icon_file_system", false},
        FolderCase {"Dual", {{"is_dual", true}}, "file/icon_file_dual", false},
        FolderCase {"Shared", {{"is_shared", true}}, "file/icon_share_file", false},
        FolderCase {"System", {{"is_sys_dir", true}}, "file/icon_file_system", false},
        FolderCase {"UsbDisk", {{"is_usb", true}, {"file_path", "/"}}, "file/icon_file_usb", true},
        FolderCase {"FolderOnAUsbDisk", {{"is_usb", true}, {"file_path", "/a"}}, "file/icon_file_normal", true},
        FolderCase {"Plain", Json::object(), "file/icon_file_normal", false}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

TEST(EntryImage, PicturesAndVideosAreThumbnailsWithTheirTypeIconStandingIn)
{
    // The record has no file_ext_name, so the extension comes from the path, and its capital JPG
    // must find the same icon as "jpg".
    const EntryImage picture = getImage(SdkFileItem(Json {{"absolute_path", "/Trip/A.JPG"}, {"is_file", true},
        {"file_type", "PIC"}, {"uname", "U1000"}}));
    EXPECT_TRUE(picture.address.contains(QStringLiteral("/orvanas/fs/thumbnail/U1000/Trip/A.JPG")));
    EXPECT_EQ(picture.icon.asset, FileTypeUtils::getFileType(u"jpg"));
    EXPECT_EQ(picture.icon.size, QSize(76, 76));

    // This record differs from the one above in its path alone, so the path is what moves the
    // address from the thumbnail to the full file.
    const EntryImage animated = getImage(SdkFileItem(Json {{"absolute_path", "/gifs/clip.png"}, {"is_file", true},
        {"file_type", "PIC"}, {"uname", "U1000"}}));
    EXPECT_TRUE(animated.address.contains(QStringLiteral("/orvanas/fs/file/U1000/gifs/clip.png")));
    EXPECT_TRUE(animated.address.contains(QStringLiteral("quality=Origin")));

    // Neither a picture nor a video, so there is no address to load and the icon is the whole
    // picture.
    const EntryImage document = getImage(SdkFileItem(Json {{"absolute_path", "/r.pdf"}, {"is_file", true},
        {"file_type", "OTHER"}, {"file_ext_name", "pdf"}}));
    EXPECT_TRUE(document.address.isEmpty());
    EXPECT_EQ(document.icon.asset, FileTypeUtils::getFileType(u"pdf"));
}

TEST(EntryImage, ARecycleBinFolderIsAlwaysPlain)
{
    // The same two flags give the downloaded-and-shared icon in the table above; the second
    // argument, true, overrides them.
    const EntryImage image = getImage(SdkFileItem(Json {{"absolute_path", "/x"}, {"is_file", false}, {"is_shared", true},
        {"is_sys_dir", true}}), true);
    EXPECT_EQ(image.icon.asset, QStringLiteral("file/icon_file_normal"));
}

} // namespace

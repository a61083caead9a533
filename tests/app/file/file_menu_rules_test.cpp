// What the entries of a folder offer: the one-entry menu per kind of entry, the several-entry
// menu and the selection bars offering an action only when every selected entry allows it, and
// the more-actions list.
#include "app/pages/file/file_menu_rules.h"
#include "nas_sdk/struct/sdk_file_records.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using FileMenuRules::BarButton;
using FileMenuRules::Row;
using FileMenuRules::Where;

// Feeds hand-made entries and a place to the menu rules and compares the answers with lists of
// words, with no device and no widgets involved. Entries are built from JSON by folder() and
// file(), with extra fields for the special kinds. The rules' answers become words through names()
// and actionNames(), while split() does the same for the expected text, so both order and content
// must match. One table covers the menu of a single entry; the other runs the same selection
// through the menu, the bar and the more-actions list.
SdkFileItem folder(const std::string& path, Json extra = Json::object())
{
    Json entry {{"absolute_path", path}, {"file_name", path.substr(path.rfind('/') + 1)}, {"is_file", false},
        {"file_path", path}};
    // Applied last so that extras override the defaults. A USB disk keeps the absolute path /usb1
    // this way while its file_path becomes "/".
    entry.update(extra);
    return SdkFileItem(entry);
}

SdkFileItem file(const std::string& path, Json extra = Json::object())
{
    Json entry = folder(path, std::move(extra)).json();
    // Set after the extras are merged, so an extra cannot turn the file back into a folder.
    entry["is_file"] = true;
    const auto dot = path.rfind('.');
    // The case is kept: /b.ZIP gives "ZIP", which the upper-case archive row relies on. A path
    // without a dot gives an empty extension.
    entry["file_ext_name"] = dot == std::string::npos ? "" : path.substr(dot + 1);
    return SdkFileItem(entry);
}

// Comparing words instead of enum values makes a failed row readable and keeps the order part of
// the check.
QStringList names(const std::vector<Row>& rows)
{
    QStringList out;
    for (const Row row : rows) {
        out.append(FileMenuRules::toString(row));
    }
    return out;
}

QStringList names(const std::vector<BarButton>& buttons)
{
    QStringList out;
    for (const BarButton button : buttons) {
        out.append(FileMenuRules::toString(button));
    }
    return out;
}

QStringList split(const char* text)
{
    // Skipping empty parts turns "" into an empty list. Without it the result would hold one empty
    // word, and rows that expect nothing would fail.
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

struct OneEntryCase {
    std::string name;
    SdkFileItem entry;
    Where where;
    const char* rows;
};

class OneEntryMenu : public ::testing::TestWithParam<OneEntryCase> {};

TEST_P(OneEntryMenu, OffersTheRowsOfItsKind)
{
    EXPECT_EQ(names(FileMenuRules::singleEntryRows(GetParam().entry, GetParam().where)), split(GetParam().rows));
}

// The values are positional, so their order must follow the members of Where. Each place after
// this one sets a single flag: the first for a USB folder, the second for the partner area, the
// third for q8 and the fourth for raid.
const Where device {"/", false, false, false, false};
const Where usbFolder {"/usb1", true, false, false, false};
const Where partner {"/m3u8", false, true, false, false};
const Where q8 {"/", false, false, true, false};
const Where raid {"/", false, false, false, true};

// Many rows differ from PlainFolder or PlainFile in one respect, so the missing or added word
// shows that rule's effect. A plain folder offers share and dual, a plain file neither. Being
// shared or dual swaps the word for its opposite, and q8 or raid only removes dual. A USB disk has
// file_path "/" and offers no copy, while a file on it does.
INSTANTIATE_TEST_SUITE_P(Kinds, OneEntryMenu,
    ::testing::Values(
        OneEntryCase {"PlainFolder", folder("/docs"), device,
            "open delete move copy rename share dual download favorite details"},
        OneEntryCase {"PlainFile", file("/a.txt"), device, "open delete move copy rename download favorite details"},
        OneEntryCase {"LocalCopyThere", file("/a.pdf", {{"status", 1}}), device,
            "open showInFolder delete move copy rename download favorite details"},
        OneEntryCase {"SystemFolder", folder("/Download", {{"is_sys_dir", true}}), device, "open copy share details"},
        OneEntryCase {"TopLevelUsb", folder("/usb1", {{"is_usb", true}, {"file_path", "/"}}), device, "open details"},
        OneEntryCase {"UsbEntry", file("/usb1/a.txt", {{"is_usb", true}, {"file_path", "/a.txt"}}), usbFolder,
            "open copy details"},
        OneEntryCase {"PartnerArea", folder("/m3u8/show"), partner, "open details"},
        OneEntryCase {"Archive", file("/b.zip"), device, "open delete move copy rename download decompression favorite details"},
        OneEntryCase {"ArchiveUpperCaseIsNoArchive", file("/b.ZIP"), device,
            "open delete move copy rename download favorite details"},
        OneEntryCase {"SharedAndDual", folder("/docs", {{"is_shared", true}, {"is_dual", true}}), device,
            "open delete move copy rename unshare undual download favorite details"},
        OneEntryCase {"FlashModelHasNoDual", folder("/docs"), q8,
            "open delete move copy rename share download favorite details"},
        OneEntryCase {"MirroredDisksHaveNoDual", folder("/docs"), raid,
            "open delete move copy rename share download favorite details"},
        OneEntryCase {"ChatAssistantFolder", folder("/ZUVevo", {{"is_zuvevo", true}}), device,
            "open delete move rename dual download favorite details"}),
    [](const ::testing::TestParamInfo<OneEntryCase>& caseInfo) { return caseInfo.param.name; });

// One selection with three expected lists, for the menu, the bar and the more-actions list. An
// empty string means that nothing is offered there.
struct SeveralCase {
    std::string name;
    std::vector<SdkFileItem> selected;
    Where where;
    const char* rows;
    const char* bar;
    const char* more;
};

// Some enum names differ from the menu's words, such as shortcut for favorite, so they are mapped
// by hand to let the tables use one vocabulary.
QStringList actionNames(const std::vector<FileActionType>& actions)
{
    QStringList out;
    for (const FileActionType action : actions) {
        switch (action) {
        case FileActionType::copy: out.append(QStringLiteral("copy")); break;
        case FileActionType::blackDeletePhoto: out.append(QStringLiteral("delete")); break;
        case FileActionType::rename: out.append(QStringLiteral("rename")); break;
        case FileActionType::shortcut: out.append(QStringLiteral("favorite")); break;
        case FileActionType::share: out.append(QStringLiteral("share")); break;
        case FileActionType::unShare: out.append(QStringLiteral("unshare")); break;
        case FileActionType::dual: out.append(QStringLiteral("dual")); break;
        case FileActionType::unDual: out.append(QStringLiteral("undual")); break;
        case FileActionType::blackDetailPhoto: out.append(QStringLiteral("details")); break;
        // No row expects "other", so an action that is not mapped fails the comparison instead of
        // passing unnoticed.
        default: out.append(QStringLiteral("other")); break;
        }
    }
    return out;
}

class SeveralEntries : public ::testing::TestWithParam<SeveralCase> {};

TEST_P(SeveralEntries, OfferWhatEverySelectedEntryAllows)
{
    const SeveralCase& c = GetParam();
    const QList<SdkFileItem> selected(c.selected.begin(), c.selected.end());
    // The rules take the count separately from the list; in this test it is simply the list's
    // size.
    const int count = static_cast<int>(selected.size());
    EXPECT_EQ(names(FileMenuRules::severalEntryRows(selected, c.where)), split(c.rows));
    EXPECT_EQ(names(FileMenuRules::barButtons(selected, count, c.where)), split(c.bar));
    // Points into the local list, which outlives the call, and is null for an empty selection,
    // where constFirst() must not be called.
    const SdkFileItem* first = selected.isEmpty() ? nullptr : &selected.constFirst();
    EXPECT_EQ(actionNames(FileMenuRules::getActions(selected, first, count, c.where)), split(c.more));
}

// A system folder allows only copy of the shared actions, so adding a plain file does not bring
// delete or move back, whichever of the two comes first. A USB disk with a plain file has no
// action in common, leaving the menu empty and the bar with just more. Rename, favorite and
// details show up in the more list for a single folder but not for two files. A shared folder gets
// unshare in place of share, and raid again drops dual.
INSTANTIATE_TEST_SUITE_P(Mixes, SeveralEntries,
    ::testing::Values(
        SeveralCase {"TwoPlainFiles", {file("/a.txt"), file("/b.txt")}, device, "delete move copy download",
            "download move more", "copy delete"},
        SeveralCase {"FileAndSystemFolder", {file("/a.txt"), folder("/Download", {{"is_sys_dir", true}})}, device, "copy",
            "more", "copy"},
        SeveralCase {"SystemFolderClickedWithFile", {folder("/Download", {{"is_sys_dir", true}}), file("/a.txt")}, device,
            "copy", "more", "copy"},
        SeveralCase {"FileAndChatAssistant", {file("/a.txt"), folder("/ZUVevo", {{"is_zuvevo", true}})}, device,
            "delete move download", "download move more", "delete"},
        SeveralCase {"UsbFolderEntries",
            {file("/usb1/a.txt", {{"is_usb", true}, {"file_path", "/a.txt"}}),
                folder("/usb1/d", {{"is_usb", true}, {"file_path", "/d"}})},
            usbFolder, "copy", "download copy", "copy"},
        SeveralCase {"UsbDiskAndFile",
            {folder("/usb1", {{"is_usb", true}, {"file_path", "/"}}), file("/a.txt")}, device, "", "more", ""},
        SeveralCase {"PartnerAreaFolder", {file("/m3u8/a.ts"), file("/m3u8/b.ts")}, partner, "", "", ""},
        SeveralCase {"CameraFolderOneEntry", {file("/Camera_Record/a.mp4")},
            Where {"/Camera_Record", false, true, false, false}, "copy", "delete details", "copy details"},
        SeveralCase {"OneSharedFolder", {folder("/docs", {{"is_shared", true}})}, device, "delete move copy download",
            "download move more", "copy delete rename unshare favorite dual details"},
        SeveralCase {"OneFolderOnMirroredDisks", {folder("/docs")}, raid, "delete move copy download",
            "download move more", "copy delete rename share favorite details"}),
    [](const ::testing::TestParamInfo<SeveralCase>& caseInfo) { return caseInfo.param.name; });

} // namespace

/*
 * Drives SearchActions, the clicks and row-menu commands on search results, over a real SearchSdk
 * and the fixture's device. A test puts files or folders on the device, submits a query, takes a
 * result by name and acts on it; the effect is then read from the selection, the current record or
 * the collected toasts. The document opener and the preview are replaced by lambdas that note what
 * they were given. The parameterized test needs no device and compares the menu rows computed from
 * a bare record.
 */
#include "tests/app/file_lists/file_lists_test_support.h"

#include "app/pages/search/search_actions.h"
#include "app/pages/search/search_rules.h"
#include "app/pages/search/search_sdk.h"
#include "app/pages/widgets/file_dialogs/file_dialogs.h"
#include "nas_sdk/api/misc/nas_misc.h"

#include <gtest/gtest.h>

namespace {

using namespace file_lists_test;
using FileMenuRules::Row;

class SearchActionsTest : public ListTest {
protected:
    // A failed ASSERT in the base SetUp returns from that function alone, so the failure has to be
    // asked for here before going on.
    void SetUp() override
    {
        ListTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The empty first service leaves the search at its default, which finds the files on the
        // device; the second answers that the app runs in the home country.
        sdk = std::make_shared<SearchSdk>(SearchSdk::Services {{}, [] { return true; }});
    }

    // Completes the services a test passes in: prompts, toast and isQ8 are overwritten, while
    // openDocument and openPreview stay as given. Toasts from the dialogs and from the actions end
    // up in the same list. The actions share the fixture's sdk, so a test sees their changes to
    // the selection and the records through it.
    std::shared_ptr<SearchActions> makeActions(SearchActions::Services services)
    {
        FileDialogs::Services dialogServices;
        dialogServices.toast = [this](const QString& text, std::chrono::milliseconds) { toasts.push_back(text); };
        dialogs = FileDialogs::create(std::move(dialogServices));
        services.prompts = dialogs;
        services.toast = [this](const QString& text) { toasts.push_back(text); };
        services.isQ8 = [] { return false; };
        return std::make_shared<SearchActions>(sdk, std::move(services));
    }

    // Returns a copy of the record as it is now, so it must be called again after an action to see
    // new flags or a new status. A miss is reported as a non-fatal failure, since ASSERT cannot be
    // used in a function that returns a value, and a default record is returned.
    SdkSearchFileItem resultNamed(const QString& name) const
    {
        for (const SdkSearchFileItem& result : sdk->searchList()) {
            if (result.fileName() == name) {
                return result;
            }
        }
        ADD_FAILURE() << "no result " << name.toStdString();
        return SdkSearchFileItem();
    }

    std::shared_ptr<SearchSdk> sdk;
    std::shared_ptr<FileDialogs> dialogs;
};

// A document is handed to the document opener, as the file page opens it (not downloaded to a
// folder the user picks); the result alone is selected while it is fetched, and its status
// shows in the record the row paints.
TEST_F(SearchActionsTest, ADocumentOpensWithTheDocumentOpener)
{
    put(QStringLiteral("/docs/Report.pdf"), QByteArray(2048, 'p'));
    put(QStringLiteral("/docs/report.jpg"));
    await(sdk->submit(QStringLiteral("report")));
    ASSERT_EQ(sdk->list().getCount(), 2);
    std::vector<OpenableFile> opened;
    // Kept so that the test can play the opener's part and report each status when it wants to.
    FileEntryActions::StatusCallback reported;
    std::vector<QList<SdkFileItem>> previews;
    SearchActions::Services services;
    services.openDocument = [&opened, &reported](qint64, OpenableFile file, FileEntryActions::StatusCallback onStatus,
                                QPointer<ObservableValue<QSet<QString>>>) -> QCoro::Task<> {
        opened.push_back(file);
        reported = std::move(onStatus);
        co_return;
    };
    services.openPreview = [&previews](QList<SdkFileItem> list, int) { previews.push_back(list); };
    const auto actions = makeActions(std::move(services));
    QStringList changed;
    QObject::connect(actions.get(), &SearchActions::entryChanged, [&changed](const QString& path) { changed.append(path); });
    // Another result is selected beforehand, to show that the click replaces the selection instead
    // of adding to it.
    sdk->setSelected(QStringLiteral("/docs/report.jpg"), true);

    actions->click(resultNamed(QStringLiteral("Report.pdf")));
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened.front().absolutePath, QStringLiteral("/docs/Report.pdf"));
    EXPECT_EQ(opened.front().size, 2048);
    EXPECT_TRUE(previews.empty());
    EXPECT_TRUE(questions.empty());
    ASSERT_TRUE(reported);
    // Status 2 goes with a running fetch, during which the document is the one selected path.
    // Status 1 goes with a finished local copy and empties the selection. Each report writes the
    // status into the record and emits entryChanged once, hence the same path twice in changed.
    reported(2);
    EXPECT_EQ(sdk->selectedPaths.value(), QStringList {QStringLiteral("/docs/Report.pdf")});
    EXPECT_EQ(resultNamed(QStringLiteral("Report.pdf")).downloadStatus(), 2);
    reported(1);
    EXPECT_TRUE(sdk->selectedPaths.value().isEmpty());
    EXPECT_EQ(resultNamed(QStringLiteral("Report.pdf")).downloadStatus(), 1);
    EXPECT_EQ(changed, (QStringList {QStringLiteral("/docs/Report.pdf"), QStringLiteral("/docs/Report.pdf")}));
    // An opener that fails reports 0: the selection is emptied as well.
    reported(2);
    reported(0);
    EXPECT_TRUE(sdk->selectedPaths.value().isEmpty());
    reported(1);
    // A local copy offers "Show in folder" in the row menu.
    const std::vector<Row> rows = actions->menuRows(resultNamed(QStringLiteral("Report.pdf")));
    ASSERT_GE(rows.size(), 2U);
    EXPECT_EQ(rows.at(1), Row::showInFolder);

    // A picture goes to the preview, alone in its list although the query found two results, and
    // the opener's count stays at 1.
    actions->tapItem(resultNamed(QStringLiteral("report.jpg")));
    ASSERT_EQ(previews.size(), 1U);
    ASSERT_EQ(previews.front().size(), 1);
    EXPECT_EQ(previews.front().front().absolutePath(), QStringLiteral("/docs/report.jpg"));
    EXPECT_EQ(opened.size(), 1U);
}

// The row menu's share and dual backup act on the device, toast, and reload the results.
TEST_F(SearchActionsTest, ShareAndDualBackupFromTheRowMenu)
{
    QDir().mkpath(device.rootPath() + QStringLiteral("/Projects"));
    await(sdk->submit(QStringLiteral("proj")));
    ASSERT_EQ(sdk->list().getCount(), 1);
    const auto actions = makeActions({});
    SdkSearchFileItem folder = resultNamed(QStringLiteral("Projects"));
    const std::vector<Row> before = actions->menuRows(folder);
    EXPECT_NE(std::find(before.begin(), before.end(), Row::share), before.end());
    EXPECT_NE(std::find(before.begin(), before.end(), Row::dual), before.end());

    await(actions->runRow(Row::share, folder));
    // The action reloads the results, and the copy taken earlier still carries the old flags, so
    // the record is fetched again before each check.
    folder = resultNamed(QStringLiteral("Projects"));
    EXPECT_TRUE(folder.isShared());
    await(actions->runRow(Row::dual, folder));
    folder = resultNamed(QStringLiteral("Projects"));
    EXPECT_TRUE(folder.isDual());
    const std::vector<Row> after = actions->menuRows(folder);
    EXPECT_NE(std::find(after.begin(), after.end(), Row::unshare), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), Row::undual), after.end());
    const auto& t = nas_file_manager::t();
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), t.file().sharedSuccess()), toasts.end());
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), t.file().setupDoubleBackupSuccess()), toasts.end());

    await(actions->runRow(Row::unshare, folder));
    await(actions->runRow(Row::undual, resultNamed(QStringLiteral("Projects"))));
    folder = resultNamed(QStringLiteral("Projects"));
    EXPECT_FALSE(folder.isShared());
    EXPECT_FALSE(folder.isDual());
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), t.common().successfullyCancelSharing()), toasts.end());
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), t.mine().cancelDoubleBackupSuccess()), toasts.end());
}

struct MenuCase {
    const char* name;
    Json result;
    bool isQ8;
    std::vector<Row> rows;
};

class SearchMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(SearchMenu, OffersTheRowsThatFit)
{
    EXPECT_EQ(searchMenuRows(SdkFileItem(GetParam().result), GetParam().isQ8), GetParam().rows);
}

// Vectors compare in order, so both the choice of rows and their sequence are fixed. An archive
// gains decompression after download. A folder gains share and dual before download, and a shared
// and dual one shows unshare and undual in the same places. With isQ8 set the dual row goes. A USB
// folder keeps just open and details, and so does a folder under /m3u8, where the path alone
// decides, as no flag is set. The is_zuvevo folder loses copy and share but keeps dual.
INSTANTIATE_TEST_SUITE_P(Results, SearchMenu,
    ::testing::Values(
        MenuCase {"PlainFile", Json {{"absolute_path", "/a/b.txt"}, {"is_file", true}, {"file_ext_name", "txt"}}, false,
            {Row::open, Row::remove, Row::move, Row::copy, Row::rename, Row::download, Row::favorite, Row::details}},
        MenuCase {"DownloadedDocument",
            Json {{"absolute_path", "/a/b.pdf"}, {"is_file", true}, {"file_ext_name", "pdf"}, {"status", 1}}, false,
            {Row::open, Row::showInFolder, Row::remove, Row::move, Row::copy, Row::rename, Row::download, Row::favorite,
                Row::details}},
        MenuCase {"Archive", Json {{"absolute_path", "/a/b.zip"}, {"is_file", true}, {"file_ext_name", "zip"}}, false,
            {Row::open, Row::remove, Row::move, Row::copy, Row::rename, Row::download, Row::decompression, Row::favorite,
                Row::details}},
        MenuCase {"Folder", Json {{"absolute_path", "/a"}, {"is_file", false}}, false,
            {Row::open, Row::remove, Row::move, Row::copy, Row::rename, Row::share, Row::dual, Row::download, Row::favorite,
                Row::details}},
        MenuCase {"SharedDualFolder", Json {{"absolute_path", "/a"}, {"is_file", false}, {"is_shared", true}, {"is_dual", true}},
            false,
            {Row::open, Row::remove, Row::move, Row::copy, Row::rename, Row::unshare, Row::undual, Row::download,
                Row::favorite, Row::details}},
        MenuCase {"FolderOnTheFlashModel", Json {{"absolute_path", "/a"}, {"is_file", false}}, true,
            {Row::open, Row::remove, Row::move, Row::copy, Row::rename, Row::share, Row::download, Row::favorite,
                Row::details}},
        MenuCase {"SystemFolder", Json {{"absolute_path", "/a"}, {"is_file", false}, {"is_sys_dir", true}}, false,
            {Row::open, Row::copy, Row::share, Row::details}},
        MenuCase {"UsbFolder", Json {{"absolute_path", "/usb/a"}, {"is_file", false}, {"is_usb", true}}, false,
            {Row::open, Row::details}},
        MenuCase {"PartnerArea", Json {{"absolute_path", "/m3u8/a"}, {"is_file", false}}, false, {Row::open, Row::details}},
        MenuCase {"ChatAssistantFolder", Json {{"absolute_path", "/ZUVevo"}, {"is_file", false}, {"is_zuvevo", true}}, false,
            {Row::open, Row::remove, Row::move, Row::rename, Row::dual, Row::download, Row::favorite, Row::details}}),
    [](const ::testing::TestParamInfo<MenuCase>& menuCase) { return std::string(menuCase.param.name); });

} // namespace

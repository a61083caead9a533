// The 139 cloud's browse page, real widgets offscreen against the fake device.
#include "tests/app/cloud/cloud_page_fixture.h"

#include "app/pages/cloud/cloud_binding_widgets.h"
#include "app/pages/cloud/cloud_breadcrumb.h"
#include "app/pages/cloud/cloud_folder_model.h"
#include "app/pages/cloud/mobile_cloud_page.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/widgets/circular_spinner.h"
#include "nas_core/widgets/my_button.h"

#include <QFileInfo>
#include <QLabel>
#include <QTableView>

#include <chrono>

namespace {

using namespace app_test;
using namespace std::chrono_literals;

// Adds a bound account, opening entries by name and a readable form of the folder chain to the
// page fixture. The root of the fake account has four entries: Library, Shows, Music and song.mp3.
// Shows holds ep1.mp4 and a second Shows, which holds ep2.mp4.
class MobileCloudPageTest : public CloudPageFixture<MobileCloudPage> {
protected:
    MobileCloudPage& openBound(QMap<QString, QString> query = {})
    {
        // The account is set before the page is built, because the page's first read already
        // depends on it.
        pan->setAccount(PanEndpoints::mobile139, PanAccount::bound);
        MobileCloudPage& shown = open(std::move(query));
        EXPECT_TRUE(waitUntil([&] { return settled() && shown.table()->isVisible(); }));
        return shown;
    }
    // Opens the listed entry of this name as the user does (double-click or Enter).
    void activate(MobileCloudPage& shown, const QString& name)
    {
        QAbstractItemModel* model = shown.table()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, CloudFolderModel::nameColumn);
            if (index.data().toString() == name) {
                // Emits the view's own signal, so the page reacts as it does to a real
                // double-click. Return at once, because opening the folder may change the model
                // under the loop.
                Q_EMIT shown.table()->activated(index);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << name.toStdString();
    }
    QStringList chainNames(const MobileCloudPage& shown) const
    {
        QStringList names;
        // One `name=id` per level from the root down, for example Shows=m-shows-1 and then
        // Shows=m-shows-2; the id tells equal names apart.
        for (const MobileCloudSdk::FolderLink& link : shown.controller().folderIds.values()) {
            names.append(link.name + QLatin1Char('=') + link.fsId);
        }
        return names;
    }
};

// Walks the whole sign-in: the page opens the device's login address, the link that comes back
// goes to the hub, and the hub's delivery makes the page bound. The test asks for no reload; the
// four root entries appear by themselves.
TEST_F(MobileCloudPageTest, BindsWithTheUuidOfItsSignInAndListsTheRoot)
{
    SpUtil::settings()->setValue(QStringLiteral("cloud/allowLoopbackSignIn"), QStringLiteral("true"));
    MobileCloudPage& shown = open();
    ASSERT_TRUE(waitUntil([&] { return shown.notBound()->isVisible(); }));
    EXPECT_TRUE(shown.importButton()->isVisible());
    EXPECT_EQ(shown.notBound()->loginButton()->text(), QStringLiteral("Please log in to your Mobile cloud account"));

    auto signing = shown.signIn();
    await(std::move(signing));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().toString().toStdString(), pan->latestLoginUrl());
    EXPECT_EQ(hub->deliver(QUrl(QString::fromStdString(pan->latestCallbackLink()))), CloudSignInHub::Verdict::accepted);

    ASSERT_TRUE(waitUntil([&] { return shown.controller().isBound.value() && shown.table()->isVisible()
                                    && shown.table()->model()->rowCount() == 4; }));
    ASSERT_EQ(pan->acceptedSecrets().size(), 1U);
    // The secret that the device accepted is the one in the callback link, so the page passed on
    // that of its own sign-in.
    EXPECT_NE(pan->latestCallbackLink().find(pan->acceptedSecrets().front()), std::string::npos);
    EXPECT_EQ(shown.userCard()->accountName()->toolTip(), QString::fromLatin1(PanEndpoints::mobileAccountNumber));
    // The loading dialog must not stay over the page after the binding.
    EXPECT_FALSE(host->isOpen(DialogUtil::customLoadingTag));
}

TEST_F(MobileCloudPageTest, TwoFoldersOfOneNameAreTwoPartsAndTheRootEmptiesTheChain)
{
    MobileCloudPage& shown = openBound();
    activate(shown, QStringLiteral("Shows"));
    ASSERT_TRUE(waitUntil([&] { return settled() && shown.table()->model()->rowCount() == 2; }));
    activate(shown, QStringLiteral("Shows"));
    ASSERT_TRUE(waitUntil([&] { return settled() && shown.table()->model()->rowCount() == 1; }));

    EXPECT_EQ(chainNames(shown), (QStringList {QStringLiteral("Shows=m-shows-1"), QStringLiteral("Shows=m-shows-2")}));
    ASSERT_EQ(shown.breadcrumb()->parts().size(), 2);
    EXPECT_EQ(shown.breadcrumb()->parts().at(1).key, QStringLiteral("m-shows-2"));
    EXPECT_TRUE(shown.breadcrumb()->label()->text().startsWith(QStringLiteral("<a href=\"root\"")));
    EXPECT_TRUE(shown.breadcrumb()->label()->text().contains(QStringLiteral(">Mobile cloud</a>")));

    Q_EMIT shown.breadcrumb()->targetClicked(QStringLiteral("m-shows-1"));
    // No wait here: the chain is cut as soon as the crumb is clicked, before the new listing
    // arrives.
    EXPECT_EQ(chainNames(shown), QStringList {QStringLiteral("Shows=m-shows-1")});
    // The stack has "/" at its bottom while the chain holds just the levels below it, so at the
    // root the stack has one entry and the chain none.
    EXPECT_EQ(shown.folderStack(), (QList<QString> {QStringLiteral("/"), QStringLiteral("m-shows-1")}));
    Q_EMIT shown.breadcrumb()->targetClicked(QStringLiteral("/"));
    EXPECT_TRUE(shown.controller().folderIds.isEmpty());
    EXPECT_EQ(shown.folderStack(), QList<QString> {QStringLiteral("/")});
    ASSERT_TRUE(waitUntil([&] { return settled() && shown.table()->model()->rowCount() == 4; }));
}

TEST_F(MobileCloudPageTest, ImportsFoldersAndFilesIntoTheChosenDeviceFolder)
{
    MobileCloudPage& shown = openBound();
    ASSERT_EQ(shown.table()->model()->rowCount(), 4);
    // Everything but the big "Library" folder.
    shown.shownState()->selectAll(true);
    for (const SdkPanListData& entry : shown.shownState()->selectedEntries()) {
        if (entry.getString("file_name") == QLatin1String("Library")) {
            shown.shownState()->toggle(entry);
        }
    }
    // Four selected less Library leaves Shows, Music and song.mp3.
    ASSERT_EQ(shown.shownState()->selectedEntries().size(), 3);
    shown.importButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts.front(), QStringLiteral("The task is created successfully"));
    EXPECT_TRUE(shown.shownState()->selected.value().isEmpty());
    // The account card spins while the device runs the tasks.
    ASSERT_TRUE(waitUntil([&] { return !shown.userCard()->runningMark()->isHidden(); }));

    device.storage().clock().advance(30s);
    shown.controller().selectTab(3);
    // Three entries become four tasks: two files below Shows, one in Music, and song.mp3 itself.
    ASSERT_TRUE(waitUntil([&] { return shown.controller().taskList.size() == 4 && !shown.controller().isLoading.value(); }));
    // The nested folder keeps its place as Shows/Shows/ep2.mp4, so two folders of one name do not
    // run together.
    for (const char* file : {"/Imported/Shows/ep1.mp4", "/Imported/Shows/Shows/ep2.mp4", "/Imported/Music/tune.mp3", "/Imported/song.mp3"}) {
        EXPECT_TRUE(QFileInfo(device.rootPath() + QString::fromLatin1(file)).isFile()) << file;
    }
}

TEST_F(MobileCloudPageTest, ClosingTheFolderChooserSendsNothingAndKeepsTheSelection)
{
    MobileCloudPage& shown = openBound();
    // No value is what a closed chooser gives. The import ends there, with all four entries still
    // selected for another try.
    chosenFolder.reset();
    shown.shownState()->selectAll(true);
    auto importing = shown.importEntries(shown.shownState()->selectedEntries());
    await(std::move(importing));
    EXPECT_EQ(shown.shownState()->selected.value().size(), 4);
    EXPECT_TRUE(toasts.isEmpty());
}

// One answer of the device to createDownloadTask: `msg` is the refusal, `limitDialog` tells
// whether the limit dialog or a toast is expected, and `name` ends the test's name.
struct RefusedImport {
    const char* name;
    const char* msg;
    bool limitDialog;
};

class MobileCloudImportRefusals : public MobileCloudPageTest, public ::testing::WithParamInterface<RefusedImport> {};

TEST_P(MobileCloudImportRefusals, ShowTheLimitOrAFailureAndEmptyTheSelection)
{
    MobileCloudPage& shown = openBound();
    pan->setRefusal("createDownloadTask", GetParam().msg);
    shown.shownState()->selectAll(true);
    auto importing = shown.importEntries(shown.shownState()->selectedEntries());
    await(std::move(importing));

    // Unlike a closed chooser, a refused import does clear the selection.
    EXPECT_TRUE(shown.shownState()->selected.value().isEmpty());
    if (GetParam().limitDialog) {
        // Title and content as the fixture's confirm joins them; the page for the 139 cloud shows
        // the Baidu title too.
        EXPECT_EQ(confirmations, QStringList {QStringLiteral("Baidu NetDisk Tips | Transfer limit reached. Complete current task first.")});
        EXPECT_TRUE(toasts.isEmpty());
    } else {
        EXPECT_TRUE(confirmations.isEmpty());
        ASSERT_EQ(toasts.size(), 1);
        EXPECT_TRUE(toasts.front().startsWith(QStringLiteral("Failed to create task"))) << toasts.front().toStdString();
    }
}

// GoogleTest takes only letters, digits and underscores in these names and wants each to be
// unique, so keep `name` free of spaces.
INSTANTIATE_TEST_SUITE_P(Answers, MobileCloudImportRefusals,
    ::testing::Values(RefusedImport {"TaskLimit", "MSG_PAN_ERR", true},
        RefusedImport {"StorageRequestError", "CLOUD_STORAGE_REQUEST_ERROR", true},
        RefusedImport {"InternalError", "MSG_INTERNAL_ERR", false}),
    [](const ::testing::TestParamInfo<RefusedImport>& param) { return std::string(param.param.name); });

TEST_F(MobileCloudPageTest, AnExpiredBindingOffersTheBindingAgain)
{
    pan->setAccount(PanEndpoints::mobile139, PanAccount::expired);
    // Not openBound(), which would set the account back to bound and wait for the table.
    open();
    auto* retry = page->findChild<MyButton*>(QStringLiteral("mobileCloudRetry"));
    ASSERT_NE(retry, nullptr);
    ASSERT_TRUE(waitUntil([&] { return settled() && retry->isVisible(); }));
    EXPECT_EQ(retry->text(), QStringLiteral("Login mobile cloud account"));
    retry->click();
    EXPECT_TRUE(host->isOpen(DialogBaiduLoginWidget::tag));
}

TEST_F(MobileCloudPageTest, UnbindingGoesBackToTheRootAndShowsTheBinding)
{
    // Starts inside Shows by way of the route's `path`, so there is a folder to go back from; the
    // two rows prove that the path was followed.
    MobileCloudPage& shown = openBound({{QStringLiteral("path"), QStringLiteral("m-shows-1")}});
    ASSERT_EQ(shown.table()->model()->rowCount(), 2);
    auto leaving = shown.unbind();
    await(std::move(leaving));
    // The device itself has let go of the account, not just the page.
    EXPECT_EQ(pan->account(PanEndpoints::mobile139), PanAccount::unbound);
    EXPECT_EQ(shown.folderStack(), QList<QString> {QStringLiteral("/")});
    EXPECT_TRUE(shown.controller().folderIds.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return shown.notBound()->isVisible(); }));
    EXPECT_FALSE(host->isOpen(DialogUtil::customLoadingTag));
}

} // namespace

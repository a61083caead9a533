// A library film on the 139 drive whose account expired or is not bound: the player window asks
// first, and on OK closes and opens "Add cloud storage" with the 139 controller of the page's
// registry; against the fake device's cloud answers.
#include "tests/app/video_player/player_kit_test_support.h"

#include "app/pages/poster/film_player.h"
#include "app/pages/poster/mobile_cloud/dialog_add_storage_cloud_widget.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_sdk.h"
#include "app/pages/poster/poster_sdk.h"
#include "app/pages/video_player/player_window.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/util/sp_util.h"
#include "nas_file_manager/i18n/strings.g.h"

#include "tests/support/fake_device/media_sources_endpoints.h"
#include "tests/support/fake_device/pan_endpoints.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

using namespace player_kit_test;

// Both account states are expected to lead the user along the same path, so a case carries no
// expectations of its own.
struct AccountCase {
    const char* name;
    PanAccount account;
};

class FilmCloudRecoveryTest : public PlayerKitTest, public ::testing::WithParamInterface<AccountCase> {
protected:
    // Builds what the player window needs on top of the base fixture: loaded settings, the fake
    // cloud with the addresses of its films, and a visible window with a dialog host.
    void SetUp() override
    {
        PlayerKitTest::SetUp();
        // A failed ASSERT in the base's SetUp() leaves only that function, so it has to be looked
        // for here before its members are used.
        if (HasFatalFailure()) {
            return;
        }
        // Keeps the settings inside the test's temporary folder; the path must be set before
        // getInstance() loads them.
        SpUtil::setFileForTesting(temporary.filePath(QStringLiteral("config/sp.conf")));
        ASSERT_NE(await(SpUtil::getInstance()), nullptr);
        pan.emplace(*media);
        MediaSourcesEndpoints::addCloudFilmAddresses(*media, *pan);
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        host = DialogHost::install(window.get());
        window->show();
    }

    // The order matters: the dialog and the player close first, then running requests end, and
    // only then do the window and the registry go. The fake cloud goes last, after the base's
    // teardown, since it was built on the base's device.
    void TearDown() override
    {
        // The host is still null if SetUp() stopped early.
        if (host != nullptr) {
            host->close(DialogAddStorageCloudWidget::tag);
            PlayerWindow::close(*host);
        }
        drainEvents();
        if (const std::shared_ptr<NasHttpClient> client = NasHttpClient::current()) {
            // Waits until no answer is outstanding, so none can arrive for objects that are
            // destroyed below.
            EXPECT_TRUE(waitUntil([&client] { return client->requestsInFlight() == 0; }));
        }
        window.reset();
        registry.clear();
        drainEvents();
        SpUtil::unloadForTesting();
        PlayerKitTest::TearDown();
        pan.reset();
    }

    // Passes the fixture's own registry, so the test can look up afterwards what the player
    // registered there.
    PageContext context() { return PageContext {nullptr, host, &registry}; }

    PlayerWindow::Services windowServices()
    {
        PlayerWindow::Services services;
        services.page.kit = this->services();
        // A plain widget takes the place of the video surface, as the test is about the dialogs
        // and not the picture.
        services.page.videoOutput = [](MpvPlayer&, QWidget* parent) { return new QWidget(parent); };
        return services;
    }

    // Call it only while the reminder dialog is open, as its content is used without a check. It
    // returns the text of every label, title and message alike, so the test need not know the
    // layout.
    QStringList reminderTexts() const
    {
        QStringList shown;
        for (const QLabel* label : host->content(DialogUtil::normalDialogTag)->findChildren<QLabel*>()) {
            shown << label->text();
        }
        return shown;
    }

    std::optional<PanEndpoints> pan;
    ControllerRegistry registry;
    std::unique_ptr<QWidget> window;
    DialogHost* host = nullptr;
};

// Follows the whole path: opening the film asks for its file information once, the account's
// answer brings up the reminder over the player's error view, and OK swaps the player for the
// storage dialog.
TEST_P(FilmCloudRecoveryTest, AsksThenOpensAddCloudStorage)
{
    pan->setAccount(PanEndpoints::mobile139, GetParam().account);
    // The storage type marks the film as one on the 139 drive, whose account was set on the line
    // above.
    const QList<PlayerEntry> films {
        film(QStringLiteral("m-lib-002/Season 002 E01.mp4"), Json {{"storage_type", "Mobile139"}, {"fs_id", "m-lib-002-video-01"}})};
    // A QPointer turns null when the page is deleted, which is how the test sees below that the
    // window really went.
    QPointer<MediaKitPlayerPage> page = FilmPlayer::open(context(), *list, 0, films, windowServices());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([this] { return host->isOpen(DialogUtil::normalDialogTag); }));
    EXPECT_EQ(requestsFor("/orvanas/pan/getFileInfo").size(), 1U);
    const QStringList shown = reminderTexts();
    EXPECT_TRUE(shown.contains(nas_file_manager::t().mine().reminder())) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.contains(nas_file_manager::t().poster().panLoginFailure()));
    EXPECT_TRUE(page->state().isShowErrorPlayerWidget);
    EXPECT_FALSE(host->isOpen(DialogAddStorageCloudWidget::tag)) << "nothing before the answer";

    // Clicks the button by its object name, so the test does not depend on the language of its
    // label.
    host->content(DialogUtil::normalDialogTag)->findChild<QAbstractButton*>(QStringLiteral("confirm"))->click();
    // Lets queued work run, including deferred deletions, before the window and the page are
    // checked.
    drainEvents();
    EXPECT_FALSE(PlayerWindow::isOpen(*host)) << "OK closes the window";
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(host->isOpen(DialogAddStorageCloudWidget::tag));
    const std::shared_ptr<PosterMobileCloudSdk> registered = registry.find<PosterMobileCloudSdk>();
    ASSERT_NE(registered, nullptr) << "the 139 controller is registered for the dialog";
    // The controller must share the wall object already in the registry and not bring a second
    // one.
    EXPECT_EQ(registered->wall(), registry.find<PosterWallSdk>());
    EXPECT_TRUE(waitUntil([this] { return !requestsFor("/orvanas/pan/getUserInfo").empty(); })) << "the dialog reads the account";
}

INSTANTIATE_TEST_SUITE_P(Accounts, FilmCloudRecoveryTest,
    ::testing::Values(AccountCase {"Expired", PanAccount::expired}, AccountCase {"Unbound", PanAccount::unbound}),
    [](const ::testing::TestParamInfo<AccountCase>& param) { return std::string(param.param.name); });

} // namespace

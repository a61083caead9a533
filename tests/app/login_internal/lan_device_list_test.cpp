// The shared LAN device list on both pages that show it, against real scans on loopback: the
// spinners, the empty texts, one card alone or the grid in the scan's order, and the scan page's
// cards with their answer and their mark of devices the cloud did not confirm.
#include "tests/app/login_internal/lan_scan_test_support.h"

#include "app/pages/login_internal/account_reset_pwd_widget.h"
#include "app/pages/login_internal/lan_device_card.h"
#include "app/pages/login_internal/lan_device_list_view.h"
#include "app/pages/login_internal/login_internal_scan_page.h"
#include "app/pages/nas_list/nas_device_grid.h"
#include "app/routes/app_pages.h"
#include "nas_router/router.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/sliver_grid_delegate_with_grouped.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QToolButton>

namespace {

using namespace lan_scan_test;

// Runs scans on loopback and checks what the shared device list makes of them, first on either
// page through one parameterized test, then on the scan page inside a router. The parameterized
// test puts devices on the network, opens a page, looks at it while it is still searching, drives
// the scan to its end and compares the cards with the scan's own device list. The router test
// follows a card's button back to the route that opened the page and reads the answer it leaves
// there. Devices must be in place before a page opens, because the tests never start a scan
// themselves.
enum class PageKind { scan, reset };

// One of the two pages, shown in the test window.
struct OpenedPage {
    // Plain pointers without ownership: the window is the page's parent, and the view and the scan
    // are reached through the page, so none may be used after the window is reset.
    QWidget* page = nullptr;
    LanDeviceListView* view = nullptr;
    InternalScanSdk* scan = nullptr;
};

OpenedPage openPage(PageKind kind, QWidget* window)
{
    OpenedPage opened;
    if (kind == PageKind::scan) {
        auto* page = new LoginInternalScanPage(RouteContext {}, window);
        opened = {page, page->view(), &page->scan()};
    } else {
        // The reset page also takes a callback with a text and a duration; these tests have no use
        // for it, so it does nothing.
        auto* page = new AccountResetPwdWidget(RouteContext {}, [](const QString&, std::chrono::milliseconds) {}, window);
        opened = {page, page->view(), &page->scan()};
    }
    opened.page->setGeometry(window->rect());
    opened.page->show();
    return opened;
}

// Serials count up from LAN-0, so each device is distinct and a card in the wrong place shows up
// as a wrong serial.
std::vector<LanDevice> devicesNamed(int count)
{
    std::vector<LanDevice> devices;
    for (int index = 0; index < count; ++index) {
        devices.push_back(LanDevice {.serial = "LAN-" + std::to_string(index)});
    }
    return devices;
}

// Visibility is judged relative to `root`, so the result does not depend on whether the window
// around it is on screen. A widget that does not exist counts as not shown.
bool shown(const QWidget* root, const QString& name)
{
    const auto* widget = root->findChild<QWidget*>(name);
    return widget != nullptr && widget->isVisibleTo(root);
}

// One row of the table: the page to open, how many devices answer, and the body name the view must
// report once the scan has ended.
struct ListCase {
    const char* name;
    PageKind page;
    int devices;
    const char* body;
};

class LanDeviceListTest : public LanScanTest, public ::testing::WithParamInterface<ListCase> { };

TEST_P(LanDeviceListTest, SpinsUntilTheFirstDeviceOrTheEndThenShowsWhatWasFound)
{
    const ListCase& row = GetParam();
    useDevices(devicesNamed(row.devices));
    const OpenedPage opened = openPage(row.page, window.get());

    // Looked at before scanToEnd waits on the event loop, while the list has no device to show.
    EXPECT_EQ(opened.view->bodyName(), QStringLiteral("searching"));
    EXPECT_TRUE(shown(opened.view, QStringLiteral("scanSpinner")));
    EXPECT_FALSE(shown(opened.view, QStringLiteral("scanRefresh")));

    scanToEnd(*opened.scan, static_cast<std::size_t>(row.devices));

    EXPECT_EQ(opened.view->bodyName(), QString::fromLatin1(row.body));
    EXPECT_FALSE(shown(opened.view, QStringLiteral("scanSpinner")));
    EXPECT_TRUE(shown(opened.view, QStringLiteral("scanRefresh")));

    const std::vector<QWidget*> cards = opened.view->cards();
    // Fatal on a mismatch, since the loop below uses the same index for the cards and for the
    // scan's devices.
    ASSERT_EQ(cards.size(), static_cast<std::size_t>(row.devices));
    for (std::size_t index = 0; index < cards.size(); ++index) {
        const auto* card = qobject_cast<LanDeviceCard*>(cards[index]);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->sn(), opened.scan->devices()[index].nasSN) << index; // the scan's order
    }
    if (row.devices == 0) {
        EXPECT_TRUE(shown(opened.view, QStringLiteral("notDevice")));
        // The registration hint belongs to the scan page only.
        EXPECT_EQ(opened.view->findChild<QLabel*>(QStringLiteral("deviceNotRegistered")) != nullptr,
            row.page == PageKind::scan);
    } else if (row.devices == 1) {
        // A lone card is square, 380 by 380, while the cards of the grid further down are 380 by
        // 340.
        EXPECT_EQ(cards.front()->size(), QSize(380, 380));
        EXPECT_EQ(cards.front()->parentWidget()->height(), NasDeviceCardsView::singleBandHeight);
    } else {
        // Cards sit where the grid geometry puts them inside the side and end margins.
        const NasDeviceGrid* grid = opened.view->cardsView()->grid();
        SliverGridDelegateWithGrouped delegate;
        // The layout knows nothing of the margins: both side margins come off the width it is
        // given, and one margin is added back to each offset below. Changing only one of the two
        // places would shift every expected position.
        const SliverGroupedGridLayout layout = delegate.getLayout(grid->width() - 2 * NasDeviceGrid::sideMargin);
        for (std::size_t index = 0; index < cards.size(); ++index) {
            const SliverGridGeometry place = layout.getGeometryForChildIndex(static_cast<int>(index));
            EXPECT_EQ(cards[index]->geometry(),
                QRect(qRound(NasDeviceGrid::sideMargin + place.crossAxisOffset),
                    qRound(NasDeviceGrid::endMargin + place.scrollOffset), 380, 340))
                << index;
        }
        // The first and the last 8 % of the grid fade.
        const auto* fade = qobject_cast<QGraphicsOpacityEffect*>(grid->parentWidget()->graphicsEffect());
        // An opacity mask counts by its alpha, so black stands for fully visible and transparent
        // for hidden. On a mask 800 pixels high, 0.08 and 0.92 put the full strength between 64
        // and 736.
        ASSERT_NE(fade, nullptr);
        const QGradient* mask = fade->opacityMask().gradient();
        ASSERT_NE(mask, nullptr);
        const QGradientStops stops = mask->stops();
        ASSERT_EQ(stops.size(), 4);
        EXPECT_EQ(stops[0], QGradientStop(0.0, QColor(Qt::transparent)));
        EXPECT_EQ(stops[1], QGradientStop(0.08, QColor(Qt::black)));
        EXPECT_EQ(stops[2], QGradientStop(0.92, QColor(Qt::black)));
        EXPECT_EQ(stops[3], QGradientStop(1.0, QColor(Qt::transparent)));
    }
}

// The grid is tried with three devices on one page and with two on the other, two being the
// smallest number that no longer shows a single card.
INSTANTIATE_TEST_SUITE_P(Pages, LanDeviceListTest,
    ::testing::Values(ListCase {"ScanNothing", PageKind::scan, 0, "empty"},
        ListCase {"ResetNothing", PageKind::reset, 0, "empty"},
        ListCase {"ScanOne", PageKind::scan, 1, "single"},
        ListCase {"ResetOne", PageKind::reset, 1, "single"},
        ListCase {"ScanThree", PageKind::scan, 3, "grid"},
        ListCase {"ResetTwo", PageKind::reset, 2, "grid"}),
    [](const auto& row) { return std::string(row.param.name); });

// The page is opened by a push from another route, because its answer goes to whoever pushed it.
// One device is in the cloud's list and one is not, which gives a card with the mark and a card
// without it in the same scan.
TEST_F(LanScanTest, ScanCardsAnswerTheirDeviceAndMarkWhatTheCloudDidNotConfirm)
{
    LanDevice unlisted {.serial = "LAN-UNLISTED", .listed = false};
    useDevices({LanDevice {.serial = "LAN-LISTED", .adminUsername = "admin-of-listed"}, unlisted});
    auto* router = new Router(registry, host, window.get());
    // Without animations the route change can be checked right after the click, with no wait in
    // between.
    router->setAnimationsEnabled(false);
    router->setGeometry(window->rect());
    RouteEntry opener;
    opener.path = QStringLiteral("/opener");
    opener.page = [](const RouteContext&) -> QWidget* { return new QWidget; };
    router->addRoutes({opener});
    router->addRoutes(AppPages::pages(nullptr));
    router->openInitial(QStringLiteral("/opener"));

    QFuture<QVariant> answer = router->push(QStringLiteral("/loginInternalScan"));
    auto* page = qobject_cast<LoginInternalScanPage*>(router->currentPage());
    ASSERT_NE(page, nullptr);
    // The scan found through the registry must be the very object the page uses, not a second one.
    EXPECT_EQ(registry.find<InternalScanSdk>().get(), &page->scan());
    scanToEnd(page->scan(), 2);

    LanDeviceCard* listed = nullptr;
    for (QWidget* widget : page->view()->cards()) {
        auto* card = qobject_cast<LanDeviceCard*>(widget);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->button()->text(), nas_file_manager::t().login().loginNow());
        // Compares two truths, so it fails both when the unlisted device lacks the mark and when
        // the listed one carries it.
        EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("notConfirmed")) != nullptr,
            card->sn() == QStringLiteral("LAN-UNLISTED"))
            << card->sn().toStdString();
        if (card->sn() == QStringLiteral("LAN-LISTED")) {
            listed = card;
        }
    }
    ASSERT_NE(listed, nullptr);
    // The click leaves the page, so neither `page` nor `listed` is used from here on.
    listed->button()->click();
    EXPECT_EQ(router->currentName(), QStringLiteral("/opener"));
    // Must hold before result() is called, which would otherwise block this thread waiting for an
    // answer.
    ASSERT_TRUE(answer.isFinished());
    const QVariantMap map = answer.result().toMap();
    EXPECT_EQ(map.value(QStringLiteral("nasSn")).toString(), QStringLiteral("LAN-LISTED"));
    // The loopback address the device answered from, although the cloud's record for it says
    // 10.9.9.9.
    EXPECT_EQ(map.value(QStringLiteral("addr")).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(map.value(QStringLiteral("username")).toString(), QStringLiteral("admin-of-listed"));
}

} // namespace

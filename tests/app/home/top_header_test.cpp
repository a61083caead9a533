// The top header: the global entries, the overrides, the device chip and the app-download pop-up.
#include "tests/app/home/home_test_support.h"

#include "app/pages/widgets/top_header/download_application_widget.h"
#include "app/pages/widgets/top_header/top_header_widget.h"
#include "nas_core/widgets/customer_service_widget.h"
#include "nas_core/widgets/translation_select.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

using namespace home_test;

// A header is built on a real route, because its entries push routes through the page context it
// is given. Tests that click sign in first, make the header with the options in question, click
// its entries with synthetic mouse events and then read the router, the dialog host or the list of
// opened addresses. The device chip is tested on a header with no route at all.
class TopHeaderTest : public HomeTest {
protected:
    // A header on the overlay window of the routes (so that its entries can open routes).
    TopHeaderWidget* header(TopHeaderWidget::Options options = {})
    {
        openWindow(QStringLiteral("/home/mineAccount"));
        // The current page is the parent and owns the header, so tests hold a plain pointer and do
        // not delete it.
        auto* made = new TopHeaderWidget(router->currentContext()->page(), repository, strategy, std::move(options),
            router->currentPage());
        // Sized and shown before use, so that the entries have their geometry when a click is
        // aimed at them.
        made->resize(900, 48);
        made->show();
        drainEvents();
        return made;
    }
    // The events go straight to the widget, so it need not be under the pointer. Press and release
    // are both sent, as a click is complete only with the release. The drain lets the resulting
    // route or pop-up appear before the caller checks.
    static void click(QWidget* widget)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        // On release the left button is the cause but no longer held, hence NoButton for the
        // buttons still down.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
        drainEvents();
    }
};

TEST_F(TopHeaderTest, APageGivingOnlyItsLeadingGetsEveryGlobalEntry)
{
    signInAsDeviceUser();
    TopHeaderWidget::Options options;
    // The leading part is a function that makes the widget from the given width, not a ready
    // widget. The label has no parent here and is later found inside the header.
    options.leading = [](int /*width*/) { return new QLabel(QStringLiteral("Page title")); };
    TopHeaderWidget* bar = header(std::move(options));
    EXPECT_NE(bar->findChild<DownloadApplicationWidget*>(), nullptr);
    EXPECT_NE(bar->findChild<CustomerServiceWidget*>(), nullptr);
    EXPECT_NE(bar->findChild<TranslationSelect*>(), nullptr);
    EXPECT_EQ(bar->messageEntry()->objectName(), QStringLiteral("topHeaderMessages"));
    const auto labels = bar->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* l) { return l->text() == QStringLiteral("Page title"); }));

    click(bar->settingEntry());
    EXPECT_EQ(router->currentName(), QStringLiteral("/home/setting"));
    waitIdle();
}

TEST_F(TopHeaderTest, AMessageActionTakesThePlaceOfTheMessagesIcon)
{
    signInAsDeviceUser();
    TopHeaderWidget::Options options;
    auto* own = new QLabel(QStringLiteral("mine"));
    // The given widget itself becomes the message entry, so the test can compare pointers.
    options.messageAction = own;
    TopHeaderWidget* bar = header(std::move(options));
    EXPECT_EQ(bar->messageEntry(), own);
    // The standard icon is not made at all. A hidden one would still be found by its name.
    EXPECT_EQ(bar->findChild<QWidget*>(QStringLiteral("topHeaderMessages")), nullptr);
    waitIdle();
}

TEST_F(TopHeaderTest, TheMessagesIconOpensTheMessages)
{
    signInAsDeviceUser();
    TopHeaderWidget* bar = header();
    click(bar->messageEntry());
    EXPECT_EQ(router->currentName(), QStringLiteral("/home/mineMsg"));
    waitIdle();
}

TEST_F(TopHeaderTest, TheDeviceChipNamesTheModelAndReadsBlankWithNobody)
{
    startRepository();
    // No route, strategy or parent is given, so the chip's text depends on the repository alone.
    // Without a parent the header needs the unique_ptr below to delete it.
    TopHeaderWidget* bar = new TopHeaderWidget(PageContext {}, repository, nullptr, {});
    const std::unique_ptr<TopHeaderWidget> owner(bar);
    // With nobody signed in the model is empty, but the space before the label stays.
    EXPECT_EQ(bar->deviceChipText(), QStringLiteral(" ") + nas_file_manager::t().mine().hardwareModel());
    SdkUserInfo user = administrator();
    user.nasModel = QStringLiteral("Dravik 1");
    // The header is already built, so the chip has to follow the record when it changes.
    repository->setUserInfo(user);
    EXPECT_EQ(bar->deviceChipText(), QStringLiteral("Dravik 1 ") + nas_file_manager::t().mine().hardwareModel());
}

TEST_F(TopHeaderTest, TheDownloadChipOpensAndClosesItsPopupAndFollowsOtherClosings)
{
    signInAsDeviceUser();
    useStrategy();
    TopHeaderWidget* bar = header();
    auto* chip = bar->findChild<DownloadApplicationWidget*>();
    DialogHost* host = DialogHost::instance();
    click(chip);
    EXPECT_TRUE(chip->isOpen());
    EXPECT_TRUE(host->isOpen(DownloadApplicationWidget::tag));
    EXPECT_NE(host->content(DownloadApplicationWidget::tag)->findChild<QWidget*>(QStringLiteral("downloadAppExtension")), nullptr);
    click(chip);
    EXPECT_FALSE(chip->isOpen());
    EXPECT_FALSE(host->isOpen(DownloadApplicationWidget::tag));
    // Closed some other way: the next tap opens it again.
    click(chip);
    // The pop-up is closed through the host, without a tap on the chip. If the chip still believed
    // it open, the next tap would close nothing and a second one would be needed.
    host->close(DownloadApplicationWidget::tag);
    drainEvents();
    EXPECT_FALSE(chip->isOpen());
    click(chip);
    EXPECT_TRUE(chip->isOpen());
    // The mobile-app entry closes the pop-up and opens the international page (country "EN").
    click(host->content(DownloadApplicationWidget::tag)->findChild<QWidget*>(QStringLiteral("downloadAppPhone")));
    EXPECT_FALSE(host->isOpen(DownloadApplicationWidget::tag));
    // Guards front(), and also shows that the tap opened the page only once.
    ASSERT_EQ(openedUrls.size(), 1U);
    EXPECT_EQ(openedUrls.front(), DownloadApplicationWidget::downloadPage(QStringLiteral("EN")));
    waitIdle();
}

TEST_F(TopHeaderTest, WithoutTheSniffSwitchOnlyTheMobileAppIsListed)
{
    signInAsDeviceUser();
    useStrategy();
    // A strategy that turns the browser extension off.
    device.addRoute(HttpMethod::get, PathPattern::under("/orvanas/strategy"), [](const DeviceRequest&) {
        // Only the browser-extension switch is given, and it is off.
        const Json module {{"sniffDown", {{"enabled", false}}}};
        return DeviceEnvelope::success(Json {{"strategyObj_svr", {{"nasModuleStrategy", module}}},
            {"strategy_compose", Json::object()}});
    });
    // Loaded again once the route is in place, so the strategy takes the new answer. The check
    // after it makes sure that the missing entry below is due to the switch.
    await(strategy->loadData());
    ASSERT_FALSE(strategy->isSniffDownEnable());
    TopHeaderWidget* bar = header();
    click(bar->findChild<DownloadApplicationWidget*>());
    QWidget* popup = DialogHost::instance()->content(DownloadApplicationWidget::tag);
    // The pop-up must exist, or the missing extension entry would prove nothing.
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup->findChild<QWidget*>(QStringLiteral("downloadAppPhone")), nullptr);
    EXPECT_EQ(popup->findChild<QWidget*>(QStringLiteral("downloadAppExtension")), nullptr);
    waitIdle();
}

// ZH leads to the domestic site. FR stands for a country without a case of its own and gets the
// international site, just as EN does.
TEST(DownloadPage, TheCountryPicksTheSite)
{
    EXPECT_EQ(DownloadApplicationWidget::downloadPage(QStringLiteral("ZH")),
        QUrl(DownloadApplicationWidget::defaultDomesticSite + QStringLiteral("/download.html")));
    EXPECT_EQ(DownloadApplicationWidget::downloadPage(QStringLiteral("EN")),
        QUrl(DownloadApplicationWidget::defaultInternationalSite + QStringLiteral("/download.html")));
    EXPECT_EQ(DownloadApplicationWidget::downloadPage(QStringLiteral("FR")),
        QUrl(DownloadApplicationWidget::defaultInternationalSite + QStringLiteral("/download.html")));
}

} // namespace

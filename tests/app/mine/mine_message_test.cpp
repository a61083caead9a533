// The device's messages: the model that loads itself from the fake device, and the page the
// header's message icon opens.
#include "tests/app/mine/mine_test_support.h"

#include "app/pages/home/home.h"
#include "app/pages/mine/mine_message_model.h"
#include "app/pages/mine/mine_message_page.h"
#include "app/pages/mine/mine_page_header.h"
#include "app/pages/widgets/top_header/top_header_widget.h"
#include "nas_core/error/error_extension.h"

#include <QListView>
#include <QStackedWidget>
#include <QToolButton>

namespace {

using namespace mine_test;

// Checks the message list first as a bare model and then as a page in the window, both fed by the
// fake device for the user signed in by SetUp. A test prepares the device's messages or a one-time
// bad answer first, then loads. The model's load() yields an empty string on success and the
// error's text on failure, and the page turns that failure into a toast.
class MineMessageTest : public MineTest {
protected:
    void SetUp() override
    {
        MineTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        signInAsDeviceUser();
    }

    // The refusal travels in the body of an HTTP 200 answer, with a false status and the code as
    // its message. It holds for one request only, so it must be queued just before the load it is
    // meant for; the load after that gets the normal answer.
    void refuseMessages(const std::string& code)
    {
        device.misbehave(PathPattern::exact("/orvanas/misc/getMessageList"),
            Misbehaviour::statusAnswer(200, Json {{"status", false}, {"msg", code}, {"data", Json::object()}}.dump()).times(1));
    }
};

TEST_F(MineMessageTest, ALoadShowsEveryMessageInTheDevicesOrderFromOneRequest)
{
    accounts->setMessageCount(5);
    MineMessageModel model;
    EXPECT_EQ(await(model.load()), QString());
    ASSERT_EQ(model.rowCount(), 5);
    // Rows count from 0 and the device's texts from 1: row 0 holds message 1 and row 4 holds event
    // 5.
    EXPECT_EQ(model.data(model.index(0), MineMessageModel::titleRole).toString(), QStringLiteral("Message 1"));
    EXPECT_EQ(model.data(model.index(4), MineMessageModel::bodyRole).toString(), QStringLiteral("The device reports event 5."));
    const auto asked = requestsTo("/orvanas/misc/getMessageList");
    // Fatal because front() below needs an element; a second request for a further page would fail
    // here too.
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked.front().queryValue("page"), std::optional<std::string>("0"));
    EXPECT_EQ(asked.front().queryValue("size"), std::optional<std::string>("99999"));
}

TEST_F(MineMessageTest, NoMessagesAndDataThatIsNoListShowNothingAndSayNothing)
{
    accounts->setMessages(Json::array());
    MineMessageModel model;
    EXPECT_EQ(await(model.load()), QString());
    EXPECT_EQ(model.rowCount(), 0);
    // A successful answer whose data is an object instead of an array counts as an empty list, not
    // as an error.
    device.misbehave(PathPattern::exact("/orvanas/misc/getMessageList"),
        Misbehaviour::statusAnswer(200, Json {{"status", true}, {"msg", ""}, {"data", {{"title", "x"}}}}.dump()).times(1));
    EXPECT_EQ(await(model.load()), QString());
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(MineMessageTest, AFailedLoadSaysWhyAndKeepsTheRows)
{
    accounts->setMessageCount(2);
    MineMessageModel model;
    await(model.load());
    refuseMessages("MSG_PERMISSION_ERR");
    EXPECT_EQ(await(model.load()), ErrorExtension::getErrorCode(QStringLiteral("MSG_PERMISSION_ERR")));
    // The two rows of the first load survive the refusal, so a failed reload doesn't blank a list
    // already on screen.
    EXPECT_EQ(model.rowCount(), 2);
    device.stop();
    EXPECT_FALSE(await(model.load()).isEmpty()) << "an unreachable device says so too";
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(MineMessageTest, TheHeadersMessageIconOpensThePageWhoseArrowLeadsBack)
{
    accounts->setMessageCount(4);
    useStrategy();
    openWindow();
    waitIdle();
    auto* home = qobject_cast<Home*>(router->currentPage());
    ASSERT_NE(home, nullptr);
    // Searches only the tab now shown, so that a header belonging to another tab can't be clicked
    // by mistake.
    auto* header = home->pageView()->currentWidget()->findChild<TopHeaderWidget*>();
    ASSERT_NE(header, nullptr);
    click(header->messageEntry());
    ASSERT_EQ(router->currentName(), QStringLiteral("/home/mineMsg"));
    auto* page = qobject_cast<MineMessagePage*>(router->currentPage());
    ASSERT_NE(page, nullptr);
    // Nobody calls load() here: the page starts it by itself, and the rows arrive some time after
    // the route has changed.
    EXPECT_TRUE(waitUntil([page] { return page->model()->rowCount() == 4; }));
    EXPECT_EQ(page->header()->titleLabel()->text(), nas_file_manager::t().mine().mineMsg());
    EXPECT_TRUE(page->list()->uniformItemSizes());
    EXPECT_TRUE(shownToasts().empty());
    page->header()->backButton()->click();
    drainEvents();
    EXPECT_EQ(router->currentName(), QStringLiteral("/home"));
    // The same pointer as before shows that the home page stayed alive under the messages page and
    // wasn't built anew.
    EXPECT_EQ(qobject_cast<Home*>(router->currentPage()), home);
}

TEST_F(MineMessageTest, ThePageShowsAFailureInAToastAndOnlyItsHeaderWithoutMessages)
{
    // Queued before the window opens, because the page sends its request as soon as it is created.
    refuseMessages("MSG_INTERNAL_ERR");
    openWindow(QStringLiteral("/home/mineMsg"));
    auto* page = qobject_cast<MineMessagePage*>(router->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(waitUntil([page] { return !page->model()->isLoading(); }));
    // Comparing the whole list also catches a second toast for the same failure.
    EXPECT_EQ(shownToasts(), (std::vector<QString> {ErrorExtension::getErrorCode(QStringLiteral("MSG_INTERNAL_ERR"))}));
    EXPECT_EQ(page->model()->rowCount(), 0);
}

} // namespace

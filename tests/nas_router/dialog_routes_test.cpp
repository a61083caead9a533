// The dialog overlay follows the routes of the navigators that use it: a dialog belongs to the
// route on top when it opened and closes, with no answer, when that route is closed or replaced.
#include "nas_router/router.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/controller_registry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

RouteEntry labelRoute(const QString& path)
{
    RouteEntry entry;
    entry.path = path;
    entry.page = [](const RouteContext& context) -> QWidget* { return new QLabel(context.name); };
    return entry;
}

// A page holding a nested navigator of the same overlay, opened at "/inner/one".
RouteEntry nestingRoute(const QString& path)
{
    RouteEntry entry;
    entry.path = path;
    // The nested navigator is built from the outer page's context, which is how it comes to share
    // the overlay. It pushes its first route while the outer page is still being made, so
    // "/inner/one" is already open when push("/home") returns.
    entry.page = [](const RouteContext& context) -> QWidget* {
        auto* page = new QWidget;
        auto* nested = new Router(context.page(), page);
        // The tests find the nested navigator by this object name, see nested() in the fixture.
        nested->setObjectName(QStringLiteral("nested"));
        nested->setAnimationsEnabled(false);
        nested->addRoutes({labelRoute(QStringLiteral("/inner/one")), labelRoute(QStringLiteral("/inner/two"))});
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(nested);
        nested->push(QStringLiteral("/inner/one"));
        return page;
    };
    return entry;
}

// Puts a router and a dialog overlay in one window. The tests open dialogs through the host and
// move only the router, so a dialog that closes without a call to close() was closed by a route
// change.
class DialogRoutes : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<QWidget>();
        window_->resize(800, 600);
        host_ = DialogHost::install(window_.get());
        // The router is given the host here. This link is what lets a route change reach the open
        // dialogs.
        router_ = new Router(registry_, host_, window_.get());
        // The tests check dialogs and futures directly after each navigation call, without running
        // the event loop, so no transition may be pending.
        router_->setAnimationsEnabled(false);
        router_->setGeometry(window_->rect());
        router_->addRoutes({labelRoute(QStringLiteral("/a")), labelRoute(QStringLiteral("/b")),
            labelRoute(QStringLiteral("/c")), nestingRoute(QStringLiteral("/home"))});
        window_->show();
    }
    void TearDown() override
    {
        // The window is the router's parent and deletes it. Deletions that were only queued, such
        // as those of closed pages, are then carried out before the registry goes.
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The tag is the dialog's identity in the host. With keepSingle a second call under the same
    // tag takes over the open dialog, and the text tells whose content is showing.
    QFuture<DialogResult> open(const QString& tag, bool keepSingle = false, const QString& text = QString())
    {
        DialogOptions options;
        options.keepSingle = keepSingle;
        return host_->show(tag, [text] { return new QLabel(text); }, options);
    }
    Router* nested() const
    {
        // Gives null when no route is open or when the current page holds no nested navigator, so
        // callers assert on the result before using it.
        QWidget* page = router_->currentPage();
        return page == nullptr ? nullptr : page->findChild<Router*>(QStringLiteral("nested"));
    }
    // Finished with no answer.
    static bool closedWithoutAnswer(const QFuture<DialogResult>& future)
    {
        // The order matters: result() on an unfinished future would block, so it is read only once
        // isFinished() holds.
        return future.isFinished() && !future.result().has_value();
    }

    // Declared before the window and so destroyed after it, which keeps the registry valid for as
    // long as the router may use it.
    ControllerRegistry registry_;
    std::unique_ptr<QWidget> window_;
    DialogHost* host_ = nullptr;
    Router* router_ = nullptr;
};

struct ReleaseCase {
    const char* name;
    std::function<void(Router&)> leave;  // run with "/a" under "/b", the dialog over "/b"
};

// The case's name where a test prints its parameter.
void PrintTo(const ReleaseCase& releaseCase, std::ostream* out)
{
    *out << releaseCase.name;
}

class DialogOfAReleasedRoute : public DialogRoutes, public ::testing::WithParamInterface<ReleaseCase> { };

} // namespace

// Each case takes "/b" off the stack in another way, with the dialog opened over it. "back" and
// "pop_until" uncover "/a", "replace" puts "/c" in the place of "/b", and "replace_all" removes
// "/a" as well. The outcome for the dialog must be the same in all four.
TEST_P(DialogOfAReleasedRoute, ClosesWithNoAnswerAndRunsItsCloseCallback)
{
    router_->push(QStringLiteral("/a"));
    router_->push(QStringLiteral("/b"));
    std::vector<DialogResult> closedWith;
    DialogOptions options;
    options.onClosed = [&closedWith](const DialogResult& result) { closedWith.push_back(result); };
    const QFuture<DialogResult> answer = host_->show(QStringLiteral("rename"), [] { return new QLabel; }, options);
    ASSERT_TRUE(host_->isOpen(QStringLiteral("rename")));

    GetParam().leave(*router_);

    EXPECT_FALSE(host_->isOpen(QStringLiteral("rename")));
    EXPECT_TRUE(closedWithoutAnswer(answer));
    // Comparing with a list of one empty result also proves that the callback ran exactly once.
    EXPECT_EQ(closedWith, std::vector<DialogResult> {std::nullopt});
}

INSTANTIATE_TEST_SUITE_P(Ways, DialogOfAReleasedRoute,
    ::testing::Values(ReleaseCase {"back", [](Router& router) { router.back(); }},
        ReleaseCase {"replace", [](Router& router) { router.replace(QStringLiteral("/c")); }},
        ReleaseCase {"replace_all", [](Router& router) { router.replaceAll(QStringLiteral("/c")); }},
        ReleaseCase {"pop_until", [](Router& router) { router.popUntil(QStringLiteral("/a")); }}),
    [](const ::testing::TestParamInfo<ReleaseCase>& param) { return std::string(param.param.name); });

TEST_F(DialogRoutes, ADialogStaysWhileAnotherRouteIsPushedOverItsRouteAndPoppedAgain)
{
    router_->push(QStringLiteral("/a"));
    const QFuture<DialogResult> answer = open(QStringLiteral("rename"));
    // Covering "/a" does not release it, so its dialog stays open. The next dialog is opened with
    // "/b" on top and belongs to that route instead.
    router_->push(QStringLiteral("/b"));
    EXPECT_TRUE(host_->isOpen(QStringLiteral("rename")));
    const QFuture<DialogResult> overB = open(QStringLiteral("detail"));
    router_->back();
    EXPECT_FALSE(host_->isOpen(QStringLiteral("detail")));
    EXPECT_TRUE(closedWithoutAnswer(overB));
    EXPECT_TRUE(host_->isOpen(QStringLiteral("rename")));
    EXPECT_FALSE(answer.isFinished());
    // Its route still closes it.
    router_->replace(QStringLiteral("/c"));
    EXPECT_TRUE(closedWithoutAnswer(answer));
}

TEST_F(DialogRoutes, ADialogOpenedBeforeAnyRouteBelongsToNoneAndStays)
{
    // The stack is still empty here, so there is no route to tie the dialog to. Neither the
    // replace nor the replaceAll below can then close it, although both release routes.
    const QFuture<DialogResult> answer = open(QStringLiteral("rename"));
    router_->push(QStringLiteral("/a"));
    router_->replace(QStringLiteral("/b"));
    router_->replaceAll(QStringLiteral("/c"));
    EXPECT_TRUE(host_->isOpen(QStringLiteral("rename")));
    EXPECT_FALSE(answer.isFinished());
}

TEST_F(DialogRoutes, KeepSingleTakesOverTheOpenDialogAndItsRouteIsTheNewRequests)
{
    router_->push(QStringLiteral("/a"));
    const QFuture<DialogResult> first = open(QStringLiteral("normalDialog"), true, QStringLiteral("first"));
    router_->push(QStringLiteral("/b"));
    // The tag is already open, so this request takes over that dialog instead of adding a second
    // one: the count stays 1, the content becomes "second", and the first caller's future ends
    // without an answer. The value passed to close() below reaches the second caller only.
    const QFuture<DialogResult> second = open(QStringLiteral("normalDialog"), true, QStringLiteral("second"));
    EXPECT_EQ(host_->openCount(), 1);
    EXPECT_EQ(qobject_cast<QLabel*>(host_->content(QStringLiteral("normalDialog")))->text(), QStringLiteral("second"));
    EXPECT_TRUE(closedWithoutAnswer(first));
    host_->close(QStringLiteral("normalDialog"), QVariant(true));
    ASSERT_TRUE(second.isFinished());
    EXPECT_EQ(second.result(), DialogResult(QVariant(true)));

    // Taken over from "/b", it now goes with "/b".
    const QFuture<DialogResult> third = open(QStringLiteral("normalDialog"), true, QStringLiteral("third"));
    router_->back();
    // The third request ended with "/b", so this one opens a new dialog over "/a". The fifth takes
    // it over with "/c" on top, which ends the fourth at once and moves the dialog to "/c". Going
    // back from "/c" therefore closes it, although it was first opened over "/a".
    const QFuture<DialogResult> overA = open(QStringLiteral("normalDialog"), true, QStringLiteral("fourth"));
    router_->push(QStringLiteral("/c"));
    const QFuture<DialogResult> overC = open(QStringLiteral("normalDialog"), true, QStringLiteral("fifth"));
    EXPECT_TRUE(closedWithoutAnswer(third));
    EXPECT_TRUE(closedWithoutAnswer(overA));
    router_->back();
    EXPECT_FALSE(host_->isOpen(QStringLiteral("normalDialog")));
    EXPECT_TRUE(closedWithoutAnswer(overC));
}

TEST_F(DialogRoutes, NestedNavigatorsOfTheSameOverlayTakePart)
{
    router_->push(QStringLiteral("/a"));
    router_->push(QStringLiteral("/home"));
    Router* inner = nested();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->currentName(), QStringLiteral("/inner/one"));

    // Over the nested route: it closes when the nested navigator replaces that route.
    const QFuture<DialogResult> overOne = open(QStringLiteral("rename"));
    // A push inside the nested navigator only covers "/inner/one", as it would in the outer one,
    // so the first dialog stays. The dialog opened next belongs to "/inner/two" and goes with it.
    inner->push(QStringLiteral("/inner/two"));
    EXPECT_FALSE(overOne.isFinished());
    const QFuture<DialogResult> overTwo = open(QStringLiteral("detail"));
    inner->back();
    EXPECT_TRUE(closedWithoutAnswer(overTwo));
    EXPECT_FALSE(overOne.isFinished());
    inner->replace(QStringLiteral("/inner/two"));
    EXPECT_TRUE(closedWithoutAnswer(overOne));

    // Back on the page after a route above it: the nested route is on top again.
    router_->push(QStringLiteral("/b"));
    router_->back();
    const QFuture<DialogResult> overNested = open(QStringLiteral("rename"));
    inner->replace(QStringLiteral("/inner/one"));
    EXPECT_TRUE(closedWithoutAnswer(overNested));

    // Closing the page closes what is open over its nested routes at once.
    const QFuture<DialogResult> beforeLeaving = open(QStringLiteral("detail"));
    // No queued deletion is run before the check, so the dialog has to close within back() itself
    // and cannot wait for the page and its nested navigator to be destroyed.
    router_->back();
    EXPECT_TRUE(closedWithoutAnswer(beforeLeaving));
    EXPECT_EQ(router_->currentName(), QStringLiteral("/a"));
}

TEST_F(DialogRoutes, ANestedNavigatorUnderAnotherRouteLeavesTheTopAlone)
{
    router_->push(QStringLiteral("/home"));
    Router* inner = nested();
    ASSERT_NE(inner, nullptr);
    router_->push(QStringLiteral("/b"));
    // The nested push changes what lies under "/b" but not what is on top. A dialog opened now
    // must belong to "/b", so the nested back() leaves it open and only the outer back() closes
    // it.
    inner->push(QStringLiteral("/inner/two")); // behind "/b"
    const QFuture<DialogResult> overB = open(QStringLiteral("rename"));
    inner->back();
    EXPECT_FALSE(overB.isFinished());
    router_->back();
    EXPECT_TRUE(closedWithoutAnswer(overB));
}

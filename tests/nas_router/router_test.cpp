/*
 * Drives a router through its public calls and checks the stack, the futures and the lifetime of
 * pages and controllers. A name is first resolved: the middlewares of its route, including those
 * inherited from its parents, may send it elsewhere until none applies, and only then is a page
 * built and put on the stack. Pages are labels showing their route's name. A closed page is
 * deleted later by the event loop, so tests that look at lifetimes run the queued deletions
 * themselves.
 */
#include "nas_router/router.h"

#include "nas_core/state/controller_registry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
// A middleware that sends one route to another and counts its calls.
class SendTo final : public RouteMiddleware {
public:
    explicit SendTo(QString target, int* calls = nullptr)
        : target_(std::move(target))
        , calls_(calls)
    {
    }
    std::optional<QString> redirect(const QString& /*route*/) const override
    {
        // Counts before deciding, so a pass that redirects nowhere is counted too. The counter
        // belongs to the test and is written through the pointer, which a const method may do.
        if (calls_ != nullptr) {
            ++*calls_;
        }
        // An empty target means no redirect, so such an object serves as a plain guard whose
        // identity can be compared.
        if (target_.isEmpty()) {
            return std::nullopt;
        }
        return target_;
    }

private:
    QString target_;
    int* calls_;
};

// Counts its living instances in an integer owned by the test. That integer must outlive each
// controller, since the destructor writes to it.
class PageController : public QObject {
public:
    explicit PageController(int* alive)
        : alive_(alive)
    {
        ++*alive_;
    }
    ~PageController() override { --*alive_; }

private:
    int* alive_;
};

// Middlewares and children are optional, so the same helper makes single routes and whole trees.
RouteEntry labelRoute(const QString& path, std::vector<std::shared_ptr<RouteMiddleware>> middlewares = {},
    std::vector<RouteEntry> children = {})
{
    RouteEntry entry;
    entry.path = path;
    entry.page = [](const RouteContext& context) -> QWidget* { return new QLabel(context.name); };
    entry.middlewares = std::move(middlewares);
    entry.children = std::move(children);
    return entry;
}

void runDeferredDeletes()
{
    // Objects given to deleteLater() are destroyed only when their DeferredDelete event is
    // delivered. No event loop runs in these tests, so the events are sent by hand, for all
    // receivers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class RouterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        router_ = std::make_unique<Router>(registry_);
        // Without animations a navigation is complete when the call returns, and the tests can
        // check the stack straight away.
        router_->setAnimationsEnabled(false);
        router_->setUnknownRoute(labelRoute(QStringLiteral("/404")));
    }
    void TearDown() override
    {
        // The router goes first and its queued page deletions are run while the registry still
        // exists. Controllers registered for those pages can then be removed from it.
        router_.reset();
        runDeferredDeletes();
    }

    ControllerRegistry registry_;
    std::unique_ptr<Router> router_;
};
} // namespace

// Repeated slashes at the joint become one: "/home/" and "//filmDetail" give "/home/filmDetail".
// An empty parent adds nothing, and a lone "/" is kept.
TEST(RoutePathTest, ChildPathsJoinUnderTheirParentsWithSlashesCollapsed)
{
    EXPECT_EQ(joinRoutePath(QStringLiteral("/home"), QStringLiteral("/posterPage")), QStringLiteral("/home/posterPage"));
    EXPECT_EQ(joinRoutePath(QStringLiteral("/home/"), QStringLiteral("//filmDetail")), QStringLiteral("/home/filmDetail"));
    EXPECT_EQ(joinRoutePath(QString(), QStringLiteral("/login")), QStringLiteral("/login"));
    EXPECT_EQ(joinRoutePath(QString(), QStringLiteral("/")), QStringLiteral("/"));
}

// The flat list is in depth-first order, each parent ahead of its children. Middlewares add up on
// the way down with the parent's first, so the grandchild gets parentGuard and then childGuard.
// The binding stays with "/home" alone. The guards are compared as pointers, so the very same
// objects must be passed on.
TEST(RoutePathTest, FlatteningInheritsMiddlewaresButNotBindings)
{
    class NoBinding final : public RouteBinding {
    public:
        void dependencies(ControllerRegistry& /*registry*/) override { }
    };
    const auto parentGuard = std::make_shared<SendTo>(QString());
    const auto childGuard = std::make_shared<SendTo>(QString());
    RouteEntry grandChild = labelRoute(QStringLiteral("/filmDetail"), {childGuard});
    RouteEntry child = labelRoute(QStringLiteral("/posterPage"), {}, {grandChild});
    RouteEntry parent = labelRoute(QStringLiteral("/home"), {parentGuard}, {child});
    parent.bindings = {std::make_shared<NoBinding>()};

    const std::vector<FlatRoute> flat = flattenRoutes({parent, labelRoute(QStringLiteral("/login"))});
    ASSERT_EQ(flat.size(), 4U);
    EXPECT_EQ(flat[0].name, QStringLiteral("/home"));
    EXPECT_EQ(flat[1].name, QStringLiteral("/home/posterPage"));
    EXPECT_EQ(flat[2].name, QStringLiteral("/home/posterPage/filmDetail"));
    EXPECT_EQ(flat[3].name, QStringLiteral("/login"));
    EXPECT_EQ(flat[0].bindings.size(), 1U);
    EXPECT_TRUE(flat[1].bindings.empty());
    EXPECT_EQ(flat[1].middlewares, (std::vector<std::shared_ptr<RouteMiddleware>> {parentGuard}));
    EXPECT_EQ(flat[2].middlewares, (std::vector<std::shared_ptr<RouteMiddleware>> {parentGuard, childGuard}));
    EXPECT_TRUE(flat[3].middlewares.empty());
}

TEST_F(RouterTest, AChildRunsItsParentsGuard)
{
    int calls = 0;
    router_->addRoutes({labelRoute(QStringLiteral("/home"), {std::make_shared<SendTo>(QStringLiteral("/login"), &calls)},
                            {labelRoute(QStringLiteral("/setting"))}),
        labelRoute(QStringLiteral("/login"))});
    // "/home/setting" has no guard of its own, so the redirect can come only from its parent. One
    // call in total shows that the guard ran once for the whole push.
    router_->push(QStringLiteral("/home/setting"));
    EXPECT_EQ(router_->currentName(), QStringLiteral("/login"));
    EXPECT_EQ(calls, 1);
}

TEST_F(RouterTest, RedirectsRepeatUntilNoneApplies)
{
    router_->addRoutes({labelRoute(QStringLiteral("/a"), {std::make_shared<SendTo>(QStringLiteral("/b"))}),
        labelRoute(QStringLiteral("/b"), {std::make_shared<SendTo>(QStringLiteral("/c"))}), labelRoute(QStringLiteral("/c"))});
    // resolve() follows "/a" to "/b" to "/c" and counts two redirects. It opens nothing, so the
    // push below starts from an empty stack.
    const Router::Resolution resolution = router_->resolve(QStringLiteral("/a"));
    EXPECT_EQ(resolution.name, QStringLiteral("/c"));
    EXPECT_EQ(resolution.redirects, 2);
    EXPECT_FALSE(resolution.unknown);
    router_->push(QStringLiteral("/a"), QVariant(42));
    EXPECT_EQ(router_->currentName(), QStringLiteral("/c"));
    // The redirected route does not get the first route's arguments.
    EXPECT_FALSE(router_->currentContext()->arguments.isValid());
}

TEST_F(RouterTest, ARedirectLoopIsCutAndShowsTheUnknownRoute)
{
    router_->addRoutes({labelRoute(QStringLiteral("/ping"), {std::make_shared<SendTo>(QStringLiteral("/pong"))}),
        labelRoute(QStringLiteral("/pong"), {std::make_shared<SendTo>(QStringLiteral("/ping"))})});
    const Router::Resolution resolution = router_->resolve(QStringLiteral("/ping"));
    EXPECT_TRUE(resolution.loopCapped);
    // The count ends one above the limit: the redirect that exceeds it is still counted, and then
    // the loop is cut.
    EXPECT_EQ(resolution.redirects, Router::maxRedirects + 1);
    router_->push(QStringLiteral("/ping"));
    EXPECT_EQ(router_->currentName(), QStringLiteral("/404"));
}

// A redirect to the route being opened counts as no redirect. If it were followed, the route would
// lead to itself until the limit and end on the unknown route.
TEST_F(RouterTest, AMiddlewareNamingItsOwnRouteLetsItOpen)
{
    router_->addRoutes({labelRoute(QStringLiteral("/self"), {std::make_shared<SendTo>(QStringLiteral("/self"))})});
    router_->push(QStringLiteral("/self"));
    EXPECT_EQ(router_->currentName(), QStringLiteral("/self"));
}

TEST_F(RouterTest, AnUnknownNameOpensTheUnknownRouteWithoutMiddlewares)
{
    int calls = 0;
    router_->addRoutes({labelRoute(QStringLiteral("/home"), {std::make_shared<SendTo>(QStringLiteral("/login"), &calls)})});
    router_->push(QStringLiteral("/nowhere"), QVariant(1));
    EXPECT_EQ(router_->currentName(), QStringLiteral("/404"));
    EXPECT_EQ(calls, 0);
    // A registered parent does not make a child name known: "/home" exists, yet "/home/nowhere" is
    // still unknown. This comes after the check of the counter, so that check covers only the
    // push.
    EXPECT_TRUE(router_->resolve(QStringLiteral("/home/nowhere")).unknown);
}

TEST_F(RouterTest, PushReturnsWhatBackPasses)
{
    router_->addRoutes({labelRoute(QStringLiteral("/list")), labelRoute(QStringLiteral("/pick"))});
    router_->push(QStringLiteral("/list"));
    // The future belongs to the pushed route and stays open while that route is on the stack.
    // back() closes the route and finishes the future with its argument before it returns.
    QFuture<QVariant> picked = router_->push(QStringLiteral("/pick"));
    EXPECT_FALSE(picked.isFinished());
    EXPECT_TRUE(router_->back(QVariant(QStringLiteral("chosen"))));
    ASSERT_TRUE(picked.isFinished());
    EXPECT_EQ(picked.result().toString(), QStringLiteral("chosen"));
    EXPECT_EQ(router_->currentName(), QStringLiteral("/list"));
    // Only "/list" is left, so back() refuses with false and the stack cannot become empty.
    EXPECT_FALSE(router_->back()); // the last route stays
}

TEST_F(RouterTest, ArgumentsAndQueryReachThePage)
{
    router_->addRoutes({labelRoute(QStringLiteral("/file"))});
    // The name is cut at the question mark, and the text after it is decoded, so "%2Fa%20b" reads
    // as "/a b". Those pairs and the ones passed as a map end up in one query, while the arguments
    // stay separate.
    router_->push(QStringLiteral("/file?path=%2Fa%20b"), QVariant(3), {{QStringLiteral("sort"), QStringLiteral("name")}});
    const RouteContext* context = router_->currentContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->name, QStringLiteral("/file"));
    EXPECT_EQ(context->arguments.toInt(), 3);
    EXPECT_EQ(context->query.value(QStringLiteral("path")), QStringLiteral("/a b"));
    EXPECT_EQ(context->query.value(QStringLiteral("sort")), QStringLiteral("name"));
    EXPECT_EQ(context->router, router_.get());
}

TEST_F(RouterTest, ReplaceAllLeavesOnlyTheNewRouteAndAnswersTheOthersWithNothing)
{
    router_->addRoutes({labelRoute(QStringLiteral("/home")), labelRoute(QStringLiteral("/a")), labelRoute(QStringLiteral("/login"))});
    router_->push(QStringLiteral("/home"));
    QFuture<QVariant> a = router_->push(QStringLiteral("/a"));
    router_->replaceAll(QStringLiteral("/login"));
    EXPECT_EQ(router_->stackNames(), QStringList {QStringLiteral("/login")});
    // The future of "/a" finishes within replaceAll(), with an invalid QVariant, so a caller can
    // tell a route that was removed from one that answered.
    ASSERT_TRUE(a.isFinished());
    EXPECT_FALSE(a.result().isValid());
    runDeferredDeletes();
    // Checked again after the old pages are destroyed, since their late deletion must not change
    // the stack.
    EXPECT_EQ(router_->count(), 1);
}

TEST_F(RouterTest, ReplaceSwapsTheTopRoute)
{
    router_->addRoutes({labelRoute(QStringLiteral("/home")), labelRoute(QStringLiteral("/a")), labelRoute(QStringLiteral("/b"))});
    router_->push(QStringLiteral("/home"));
    router_->push(QStringLiteral("/a"));
    router_->replace(QStringLiteral("/b"));
    EXPECT_EQ(router_->stackNames(), (QStringList {QStringLiteral("/home"), QStringLiteral("/b")}));
}

// The named route itself stays: from "/home", "/a", "/b", "/c" the first call leaves "/home" and
// "/a". With a name that is not on the stack, routes are popped down to the bottom one, which is
// kept.
TEST_F(RouterTest, PopUntilStopsAtTheNamedRoute)
{
    router_->addRoutes({labelRoute(QStringLiteral("/home")), labelRoute(QStringLiteral("/a")), labelRoute(QStringLiteral("/b")),
        labelRoute(QStringLiteral("/c"))});
    for (const char* name : {"/home", "/a", "/b", "/c"}) {
        router_->push(QString::fromLatin1(name));
    }
    router_->popUntil(QStringLiteral("/a"));
    EXPECT_EQ(router_->stackNames(), (QStringList {QStringLiteral("/home"), QStringLiteral("/a")}));
    router_->popUntil(QStringLiteral("/missing"));
    EXPECT_EQ(router_->stackNames(), QStringList {QStringLiteral("/home")});
    EXPECT_EQ(qobject_cast<QLabel*>(router_->currentWidget())->text(), QStringLiteral("/home"));
}

TEST_F(RouterTest, TheInitialPathOpensEachPrefix)
{
    router_->addRoutes({labelRoute(QStringLiteral("/home"), {}, {labelRoute(QStringLiteral("/posterPage"), {}, {labelRoute(QStringLiteral("/filmDetail"))})})});
    // Each registered prefix gets its own stack entry, three here, so going back from the deepest
    // page passes through its parents.
    router_->openInitial(QStringLiteral("/home/posterPage/filmDetail"));
    EXPECT_EQ(router_->stackNames(),
        (QStringList {QStringLiteral("/home"), QStringLiteral("/home/posterPage"), QStringLiteral("/home/posterPage/filmDetail")}));
}

TEST_F(RouterTest, ControllersGoAfterTheirPageWhenTheRouteCloses)
{
    int alive = 0;
    QPointer<QWidget> detailPage;
    bool pageGoneFirst = false;
    RouteEntry detail;
    detail.path = QStringLiteral("/detail");
    detail.page = [&](const RouteContext& context) -> QWidget* {
        // The controller is registered while the page is being built, which ties it to the route
        // being opened.
        context.controllers->put(std::make_shared<PageController>(&alive));
        auto* page = new QLabel(context.name);
        // Seen from the page's end: its controller is still there.
        QObject::connect(page, &QObject::destroyed, [&alive, &pageGoneFirst] { pageGoneFirst = alive == 1; });
        detailPage = page;
        return page;
    };
    RouteEntry keeper;
    keeper.path = QStringLiteral("/keeper");
    keeper.page = [&](const RouteContext& context) -> QWidget* {
        context.controllers->putPermanent(std::make_shared<PageController>(&alive), QStringLiteral("permanent"));
        return new QLabel(context.name);
    };
    router_->addRoutes({labelRoute(QStringLiteral("/home")), detail, keeper});
    router_->push(QStringLiteral("/home"));
    router_->push(QStringLiteral("/detail"));
    EXPECT_EQ(alive, 1);
    EXPECT_TRUE(registry_.isRegistered<PageController>());

    router_->back();
    // back() has only queued the page for deletion, and the controller waits for it. A page can
    // therefore still use its controller while it is being destroyed.
    EXPECT_EQ(alive, 1); // the page goes first, later in the event loop
    runDeferredDeletes();
    EXPECT_TRUE(detailPage.isNull());
    // True only if the count was still 1 when the page signalled its end, so the page went first
    // and the controller after it.
    EXPECT_TRUE(pageGoneFirst);
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(registry_.isRegistered<PageController>());

    // A controller put as permanent, under a tag here, is not tied to its route: it is still
    // counted and registered after the page is gone.
    router_->push(QStringLiteral("/keeper"));
    router_->back();
    runDeferredDeletes();
    EXPECT_EQ(alive, 1);
    EXPECT_TRUE(registry_.isRegistered<PageController>(QStringLiteral("permanent")));
    // The registry belongs to the fixture and outlives the local counter. Clearing it now destroys
    // the permanent controller while the integer its destructor writes to still exists.
    registry_.clear();
}

TEST_F(RouterTest, ANestedNavigatorServesItsPagesWithTheOuterPagesContext)
{
    router_->addRoutes({labelRoute(QStringLiteral("/home"))});
    router_->push(QStringLiteral("/home"));
    PageContext outer = router_->currentContext()->page();
    // The nested router is a child of the outer page and is deleted with it. Its pages see the
    // nested router as their own, but share the registry and the dialogs of the outer context.
    auto* nested = new Router(outer, router_->currentPage());
    nested->addRoutes({labelRoute(QStringLiteral("/inner"))});
    nested->push(QStringLiteral("/inner"));
    const RouteContext* inner = nested->currentContext();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->router, nested);
    EXPECT_EQ(inner->controllers, &registry_);
    EXPECT_EQ(inner->dialogs, outer.dialogs);
}

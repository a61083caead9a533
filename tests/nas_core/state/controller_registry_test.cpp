/*
 * Exercises a controller registry that keys entries by type and tag, using fake controllers that
 * write their life cycle into a log. A test puts controllers in, then reads back the lookups, the
 * size and the exact order of log lines. The log is the shared state: it shows which object was
 * initialised, which was dropped and in what order a scope lets go. Each test declares its log
 * before its registry, because destructors still write to the log while the registry is being torn
 * down.
 */
#include "nas_core/state/controller_registry.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// Writes its name into a shared log when created, initialised and destroyed.
class LoggedController : public QObject {
public:
    // The log is held by reference, so the vector must outlive each controller built on it.
    LoggedController(std::vector<QString>& log, QString name)
        : log_(log)
        , name_(std::move(name))
    {
    }
    ~LoggedController() override { log_.push_back(QStringLiteral("~") + name_); }
    // Nothing in the tests calls this directly, so an "init" line proves that the registry did it.
    void onInit() { log_.push_back(QStringLiteral("init ") + name_); }
    const QString& name() const { return name_; }

private:
    std::vector<QString>& log_;
    QString name_;
};

// Inherits from LoggedController yet counts as a type of its own, which lets a test check that
// lookup goes by the exact type and not by base class.
class OtherController : public LoggedController {
public:
    using LoggedController::LoggedController;
};

class PlainController : public QObject { };
} // namespace

TEST(ControllerRegistryTest, KeepsTheFirstRegistrationAndInitialisesItOnce)
{
    std::vector<QString> log;
    ControllerRegistry registry;
    const auto first = registry.put(std::make_shared<LoggedController>(log, QStringLiteral("a")));
    // The second put returns the controller already held. The new one has no owner after this
    // statement, so "~b" is in the log before the next line runs.
    const auto second = registry.put(std::make_shared<LoggedController>(log, QStringLiteral("b")));
    EXPECT_EQ(first, second);
    EXPECT_EQ(registry.find<LoggedController>()->name(), QStringLiteral("a"));
    // "b" was never registered: it is dropped without an onInit.
    EXPECT_EQ(log, (std::vector<QString> {QStringLiteral("init a"), QStringLiteral("~b")}));
    EXPECT_EQ(registry.size(), 1U);
}

TEST(ControllerRegistryTest, TagsAndTypesAreSeparateKeys)
{
    std::vector<QString> log;
    ControllerRegistry registry;
    registry.put(std::make_shared<LoggedController>(log, QStringLiteral("plain")));
    registry.put(std::make_shared<LoggedController>(log, QStringLiteral("tagged")), QStringLiteral("left"));
    // Untagged like "plain" above, so only the type keeps the two apart. A lookup by the base type
    // must still give "plain".
    registry.put(std::make_shared<OtherController>(log, QStringLiteral("other")));
    registry.put(std::make_shared<PlainController>());
    EXPECT_EQ(registry.find<LoggedController>()->name(), QStringLiteral("plain"));
    EXPECT_EQ(registry.find<LoggedController>(QStringLiteral("left"))->name(), QStringLiteral("tagged"));
    EXPECT_EQ(registry.find<OtherController>()->name(), QStringLiteral("other"));
    EXPECT_EQ(registry.find<LoggedController>(QStringLiteral("right")), nullptr);
    EXPECT_TRUE(registry.isRegistered<PlainController>());
    // Four entries: two LoggedControllers under different tags, one OtherController and one
    // PlainController. The failed lookup of "right" adds none.
    EXPECT_EQ(registry.size(), 4U);
}

TEST(ControllerRegistryTest, ReleasesAScopeNewestFirstAndKeepsPermanentOnes)
{
    std::vector<QString> log;
    ControllerRegistry registry;
    registry.put(std::make_shared<LoggedController>(log, QStringLiteral("outside")), QStringLiteral("outside"));
    const auto scope = registry.newScope();
    {
        // The guard keeps the scope open for this block only. What is put before or after it does
        // not belong to the scope and must survive the release.
        const ControllerRegistry::ScopeGuard open(registry, scope);
        registry.put(std::make_shared<LoggedController>(log, QStringLiteral("first")), QStringLiteral("1"));
        registry.put(std::make_shared<LoggedController>(log, QStringLiteral("second")), QStringLiteral("2"));
        registry.putPermanent(std::make_shared<OtherController>(log, QStringLiteral("permanent")));
    }
    registry.put(std::make_shared<LoggedController>(log, QStringLiteral("after")), QStringLiteral("after"));
    // Drops the init lines written so far, so the comparison below sees only what the release
    // destroys.
    log.clear();

    registry.releaseScope(scope);
    // Newest first: "second" was put after "first" and goes before it, so a controller may rely on
    // an older one during its own destruction. The permanent one leaves no line although it was
    // put in the same scope.
    EXPECT_EQ(log, (std::vector<QString> {QStringLiteral("~second"), QStringLiteral("~first")}));
    EXPECT_TRUE(registry.isRegistered<OtherController>());
    EXPECT_TRUE(registry.isRegistered<LoggedController>(QStringLiteral("outside")));
    EXPECT_TRUE(registry.isRegistered<LoggedController>(QStringLiteral("after")));
}

TEST(ControllerRegistryTest, AControllerKeptFromAnEarlierScopeStaysWithThatScope)
{
    std::vector<QString> log;
    ControllerRegistry registry;
    const auto earlier = registry.newScope();
    registry.beginScope(earlier);
    registry.put(std::make_shared<LoggedController>(log, QStringLiteral("shared")));
    registry.endScope(earlier);

    const auto later = registry.newScope();
    registry.beginScope(later);
    // The key is taken, so this returns "shared" and drops "again". Being found while the later
    // scope is open does not move the entry into that scope.
    const auto found = registry.put(std::make_shared<LoggedController>(log, QStringLiteral("again")));
    registry.endScope(later);
    EXPECT_EQ(found->name(), QStringLiteral("shared"));

    // Releasing the later scope removes nothing, as its one put created no entry. The entry goes
    // only with the scope that was open when it was first registered.
    registry.releaseScope(later);
    EXPECT_TRUE(registry.isRegistered<LoggedController>());
    registry.releaseScope(earlier);
    EXPECT_FALSE(registry.isRegistered<LoggedController>());
}

TEST(ControllerRegistryTest, RemovesAPermanentControllerOnlyWhenForced)
{
    std::vector<QString> log;
    ControllerRegistry registry;
    registry.putPermanent(std::make_shared<LoggedController>(log, QStringLiteral("p")));
    // An unforced remove reports false and leaves the permanent entry in place. The last remove
    // also gives false, but because nothing is registered by then, so false alone does not tell
    // the two apart.
    EXPECT_FALSE(registry.remove<LoggedController>());
    EXPECT_TRUE(registry.isRegistered<LoggedController>());
    EXPECT_TRUE(registry.remove<LoggedController>(QString(), true));
    EXPECT_FALSE(registry.isRegistered<LoggedController>());
    EXPECT_FALSE(registry.remove<LoggedController>());
}

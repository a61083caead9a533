/*
 * Checks a settings store that has to be loaded asynchronously before it accepts writes. Its state
 * is static and so shared between tests, which is why the fixture unloads it and points it at a
 * temporary file around each one. Tests call load() themselves, because some need the state before
 * it. A reload is played by unloading and loading again, which leaves the file as the only way for
 * a value to survive.
 */
#include "nas_core/util/sp_util.h"

#include <QCoro/QCoroTask>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class SpUtilTest : public ::testing::Test {
protected:
    // Unloads first, so values held from an earlier test cannot answer for the new file. It does
    // not load, which leaves the unloaded state open to testing.
    void SetUp() override
    {
        SpUtil::unloadForTesting();
        SpUtil::setFileForTesting(dir_.filePath(QStringLiteral("settings.ini")));
    }
    // Runs before dir_ is destroyed, so the store has let go of the settings file by the time its
    // folder is removed.
    void TearDown() override
    {
        SpUtil::unloadForTesting();
        SpUtil::setFileForTesting(QString());
    }
    // Waits until the asynchronous load has finished, so the synchronous getters and putters can
    // be used right after it.
    static void load() { QCoro::waitFor(SpUtil::getInstance()); }

    QTemporaryDir dir_;
};
} // namespace

TEST_F(SpUtilTest, UnwrittenKeysReadAsTheirDefaults)
{
    load();
    EXPECT_EQ(SpUtil::getString(QStringLiteral("language")), QString());
    EXPECT_EQ(SpUtil::getInt(QStringLiteral("loginMode")), 0);
    // The caller's default is returned for an unwritten key, which lets -1 mean "nothing stored"
    // where 0 could be a real value.
    EXPECT_EQ(SpUtil::getInt(QStringLiteral("SN_/films/a.mkv"), -1), -1);
    EXPECT_FALSE(SpUtil::getBool(QStringLiteral("isBaiduCheck")));
}

TEST_F(SpUtilTest, WritesBeforeTheLoadAreDroppedAndReadsGiveDefaults)
{
    EXPECT_EQ(SpUtil::instanceIfLoaded(), nullptr);
    // A put before the load returns false, and the write is not kept for later: after the load
    // loginMode reads 0, not 5.
    EXPECT_FALSE(SpUtil::putString(QStringLiteral("language"), QStringLiteral("zh_CN")));
    EXPECT_FALSE(SpUtil::putInt(QStringLiteral("loginMode"), 5));
    EXPECT_FALSE(SpUtil::putBool(QStringLiteral("isBaiduFirst"), true));
    // Reads work without a load too, but give only the caller's default.
    EXPECT_EQ(SpUtil::getInt(QStringLiteral("loginMode"), 3), 3);
    load();
    EXPECT_EQ(SpUtil::getString(QStringLiteral("language")), QString());
    EXPECT_EQ(SpUtil::getInt(QStringLiteral("loginMode")), 0);
    EXPECT_FALSE(SpUtil::getBool(QStringLiteral("isBaiduFirst")));
}

struct TypedCase {
    const char* name;
    QString key;
    QVariant written; // through the matching put
};

// The case's name where a test prints its parameter.
void PrintTo(const TypedCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// Takes the file handling from SpUtilTest and adds the parameter, so each case starts with its own
// empty settings file.
class SpUtilTypesTest : public SpUtilTest, public ::testing::WithParamInterface<TypedCase> { };

TEST_P(SpUtilTypesTest, AValueReadsBackAfterAReload)
{
    const TypedCase& c = GetParam();
    load();
    // The variant's own type picks the put, and the same switch below picks the matching get. A
    // type other than bool or int is handled as text.
    switch (c.written.typeId()) {
    case QMetaType::Bool:
        ASSERT_TRUE(SpUtil::putBool(c.key, c.written.toBool()));
        break;
    case QMetaType::Int:
        ASSERT_TRUE(SpUtil::putInt(c.key, c.written.toInt()));
        break;
    default:
        ASSERT_TRUE(SpUtil::putString(c.key, c.written.toString()));
    }
    // Forgets the values in memory, so the reads below can be met only from what was written to
    // the file.
    SpUtil::unloadForTesting();
    load(); // a new run reads the file again
    switch (c.written.typeId()) {
    case QMetaType::Bool:
        EXPECT_EQ(SpUtil::getBool(c.key), c.written.toBool());
        break;
    case QMetaType::Int:
        // No case stores -99, so a lost key cannot pass for a stored value. With a default of 0
        // the case that writes 0 would succeed even if nothing had been saved.
        EXPECT_EQ(SpUtil::getInt(c.key, -99), c.written.toInt());
        break;
    default:
        EXPECT_EQ(SpUtil::getString(c.key), c.written.toString());
    }
}

// The keys include file paths with slashes, a space and a "#", which a settings file could take
// for structure. The values include zero, a negative number and text outside ASCII.
INSTANTIATE_TEST_SUITE_P(Cases, SpUtilTypesTest,
    ::testing::Values(TypedCase {"Language", QStringLiteral("language"), QVariant(QStringLiteral("zh_CN"))},
        TypedCase {"LoginMode", QStringLiteral("loginMode"), QVariant(6)},
        TypedCase {"FlagTrue", QStringLiteral("isMobileCheck"), QVariant(true)},
        TypedCase {"FlagFalse", QStringLiteral("isMobileFirst"), QVariant(false)},
        TypedCase {"VideoPosition", QStringLiteral("/Movies/a b#1.mkv"), QVariant(4200)},
        TypedCase {"FilmPosition", QStringLiteral("SN123_/films/x.mp4"), QVariant(0)},
        TypedCase {"NegativeNumber", QStringLiteral("offset"), QVariant(-5)},
        TypedCase {"Unicode", QStringLiteral("nick"), QVariant(QStringLiteral("用户 ✓"))}),
    [](const ::testing::TestParamInfo<TypedCase>& param) { return std::string(param.param.name); });

// QSettings ignores a leading slash in a key, so passed on as they are these two keys would name
// one entry, and the text would overwrite the 30.
TEST_F(SpUtilTest, PathKeysDoNotCollideWithPlainKeys)
{
    load();
    ASSERT_TRUE(SpUtil::putInt(QStringLiteral("/language"), 30));
    ASSERT_TRUE(SpUtil::putString(QStringLiteral("language"), QStringLiteral("en")));
    EXPECT_EQ(SpUtil::getInt(QStringLiteral("/language")), 30);
    EXPECT_EQ(SpUtil::getString(QStringLiteral("language")), QStringLiteral("en"));
    EXPECT_EQ(SpUtil::getInt(QStringLiteral("language"), -1), -1); // a text is no number
}

TEST_F(SpUtilTest, ConcurrentFirstCallsLoadOnceAndShareTheInstance)
{
    // The count is compared with its value at the start, so loads made by earlier tests do not
    // matter.
    const int before = SpUtil::loadCountForTesting();
    auto first = SpUtil::getInstance();
    // Asked for before the first call has been waited for. It must join that load and not start a
    // second one, so the count rises by exactly 1.
    auto second = SpUtil::getInstance();
    SpUtil* a = QCoro::waitFor(std::move(first));
    SpUtil* b = QCoro::waitFor(std::move(second));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(SpUtil::loadCountForTesting(), before + 1);
}

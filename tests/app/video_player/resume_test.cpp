// The resume values: the seconds stored for each position, the film save's value, and the store
// that keeps the newest thousand videos and writes a value once per second.
#include "app/pages/video_player/resume_store.h"
#include "app/pages/video_player/resume_value.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <ostream>

namespace {

using std::chrono::milliseconds;

// Checks how a playing position turns into whole seconds and how a store keeps those seconds. Each
// table row sends one position and duration through both ResumeValue functions, because the two
// can differ for the same input. The store cases write through one ResumeStore and read through a
// second one over a newly opened QSettings on the same file, as a later run of the application
// would. A store gets only a raw pointer to its settings, which the test owns.
struct ValueCase {
    const char* name;
    milliseconds position;
    milliseconds duration;
    // Expected from resumeSecond; it is 1 for the rows below five seconds, position zero included.
    int resume;
    // Expected from filmSecond, and empty when there is nothing to save, as at position zero.
    std::optional<int> film;
};

// Its name, so that the tests' names stay the same from build to build.
void PrintTo(const ValueCase& row, std::ostream* out)
{
    *out << row.name;
}

class ResumeValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ResumeValueTest, StoredAndUploadedSeconds)
{
    EXPECT_EQ(ResumeValue::resumeSecond(GetParam().position, GetParam().duration), GetParam().resume);
    EXPECT_EQ(ResumeValue::filmSecond(GetParam().position, GetParam().duration), GetParam().film);
}

// Fractions are cut and not rounded: 12'700 ms gives 12. The resume value changes at five seconds,
// with 1 for 4'900 ms and 5 for 5'000 ms, while the film value gives 4 and 5. At the end both go
// back five seconds, 5'400 - 5 = 5'395; for a film of three seconds that would be negative, and
// both give 1. Without a duration the resume value is still 42, but the film value is 1.
INSTANTIATE_TEST_SUITE_P(Positions, ResumeValueTest,
    ::testing::Values(ValueCase {"three_seconds", milliseconds(3000), milliseconds(600'000), 1, 3},
        ValueCase {"four_point_nine", milliseconds(4900), milliseconds(600'000), 1, 4},
        ValueCase {"five_point_zero", milliseconds(5000), milliseconds(600'000), 5, 5},
        ValueCase {"twelve_point_seven", milliseconds(12'700), milliseconds(600'000), 12, 12},
        ValueCase {"at_the_end", milliseconds(5'400'000), milliseconds(5'400'000), 5395, 5395},
        ValueCase {"no_duration_yet", milliseconds(42'000), milliseconds(0), 42, 1},
        ValueCase {"at_zero", milliseconds(0), milliseconds(600'000), 1, std::nullopt},
        ValueCase {"short_film_at_its_end", milliseconds(3000), milliseconds(3000), 1, 1}),
    [](const ::testing::TestParamInfo<ValueCase>& row) { return std::string(row.param.name); });

TEST(ResumeValueSeconds, FromThePlayersSeconds)
{
    EXPECT_EQ(ResumeValue::fromSeconds(12.7), milliseconds(12'700));
    EXPECT_EQ(ResumeValue::fromSeconds(-1.0), milliseconds(0));
    // NaN compares false with every number, so a plain test for less than zero would let it
    // through; it has to end as zero too.
    EXPECT_EQ(ResumeValue::fromSeconds(std::nan("")), milliseconds(0));
}

class ResumeStoreTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps gtest from running the test body, so no case works without
    // its folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Every call opens the same file anew. The caller owns the result and has to keep it for as
    // long as a store uses it.
    std::unique_ptr<QSettings> openSettings() const
    {
        return std::make_unique<QSettings>(folder.filePath(QStringLiteral("settings.conf")), QSettings::IniFormat);
    }

    // gtest makes a new fixture object for each test, so each one starts with an empty folder,
    // removed again with the object.
    QTemporaryDir folder;
};

TEST_F(ResumeStoreTest, AValueIsWrittenOncePerSecondAndKeptBetweenRuns)
{
    auto settings = openSettings();
    ResumeStore store(settings.get());
    // QSettings takes a slash as the separator between groups, so the store has to turn a path
    // like this into one key and still find it under the path as written.
    const QString key = QStringLiteral("/Movies/a#b?c.mkv");
    EXPECT_TRUE(store.write(key, 12));
    EXPECT_FALSE(store.write(key, 12)) << "the same second again writes nothing";
    EXPECT_TRUE(store.write(key, 13));
    // The film's value has its own key, the first argument and an underscore before the path, so
    // 40 does not replace the 13 stored for the path itself.
    EXPECT_TRUE(store.write(ResumeStore::filmKey(QStringLiteral("SN1"), key), 40));
    // The values are written out before the second instance opens the file. After the reset the
    // first store's pointer is no longer valid, so only the second store is read from there on.
    settings->sync();
    settings.reset();

    auto reopened = openSettings();
    const ResumeStore again(reopened.get());
    EXPECT_EQ(again.read(key), 13);
    EXPECT_EQ(again.read(QStringLiteral("SN1_/Movies/a#b?c.mkv")), 40);
    EXPECT_EQ(again.read(QStringLiteral("/Movies")), std::nullopt) << "a path is one key, not a group";
}

TEST_F(ResumeStoreTest, TheNewestThousandAreKept)
{
    auto settings = openSettings();
    ResumeStore store(settings.get());
    // Fills the store exactly to its limit: nothing has been dropped yet, and /v/0.mp4 is the
    // oldest.
    for (int i = 0; i < ResumeStore::capacity; ++i) {
        store.write(QStringLiteral("/v/%1.mp4").arg(i), i + 1);
    }
    // Writing the first one again makes it the newest: the second one goes next.
    store.write(QStringLiteral("/v/0.mp4"), 99);
    // This is one key too many. As /v/0.mp4 was just renewed, /v/1.mp4 is now the oldest and goes,
    // which brings the size back to the limit.
    store.write(QStringLiteral("/v/new.mp4"), 7);
    EXPECT_EQ(store.size(), ResumeStore::capacity);
    EXPECT_EQ(store.read(QStringLiteral("/v/0.mp4")), 99);
    EXPECT_EQ(store.read(QStringLiteral("/v/1.mp4")), std::nullopt);
    EXPECT_EQ(store.read(QStringLiteral("/v/new.mp4")), 7);
    settings->sync();

    // The drop has to reach the file as well, or the removed video would come back with the next
    // run.
    auto reopened = openSettings();
    const ResumeStore again(reopened.get());
    EXPECT_EQ(again.size(), ResumeStore::capacity);
    EXPECT_EQ(again.read(QStringLiteral("/v/1.mp4")), std::nullopt);
}

TEST_F(ResumeStoreTest, WithoutSettingsNothingIsKept)
{
    ResumeStore store(nullptr);
    EXPECT_FALSE(store.write(QStringLiteral("/a.mp4"), 5));
    EXPECT_EQ(store.read(QStringLiteral("/a.mp4")), std::nullopt);
}

} // namespace

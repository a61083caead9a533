/*
 * Checks when and where toasts appear, using the fixture's advance() to move time on. Queued
 * toasts show one at a time with a gap between them and are read through toast(); plain toasts may
 * overlap, each with its own timer, and are read through plainToasts(). Both kinds belong to an
 * overlay that can be passed in.
 */
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/utils/toast.h"

#include <vector>

using namespace std::chrono_literals;

namespace {

// What is on screen at a moment after the toasts were asked for.
struct Moment {
    std::chrono::milliseconds at;
    std::optional<QString> shown;
};

// All toasts are asked for at time zero, in list order. The moments must not go back in time,
// since the test advances by the difference between neighbours.
struct QueueCase {
    const char* name;
    std::vector<std::pair<QString, std::chrono::milliseconds>> toasts;
    std::vector<Moment> moments;
};

class ToastQueue : public KitFixture, public ::testing::WithParamInterface<QueueCase> { };

const QString a = QStringLiteral("a");
const QString b = QStringLiteral("b");
const QString c = QStringLiteral("c");

} // namespace

TEST_P(ToastQueue, ShowsOneAfterAnotherEachForItsTimeWithAGap)
{
    for (const auto& [message, time] : GetParam().toasts) {
        showQueuedToast(message, time);
    }
    std::chrono::milliseconds now {0};
    for (const Moment& moment : GetParam().moments) {
        // Moments count from the start but advance() takes a step: going from 1499 ms to 1500 ms
        // moves on by 1 ms.
        advance(moment.at - now);
        now = moment.at;
        EXPECT_EQ(toast(), moment.shown) << "at " << now.count() << " ms";
    }
}

// The gap is 100 ms: a shows from 0 to 1500, b from 1600 to 3100, c from 3200 to 4700. At its end
// time a toast is already gone. An empty message still takes its turn, shown as an empty string
// and not as nullopt.
INSTANTIATE_TEST_SUITE_P(Cases, ToastQueue,
    ::testing::Values(
        QueueCase {"three_defaults", {{a, 1500ms}, {b, 1500ms}, {c, 1500ms}},
            {{0ms, a}, {1499ms, a}, {1500ms, std::nullopt}, {1599ms, std::nullopt}, {1600ms, b}, {3099ms, b},
                {3100ms, std::nullopt}, {3200ms, c}, {4700ms, std::nullopt}, {9000ms, std::nullopt}}},
        QueueCase {"long_then_default", {{a, 5000ms}, {b, 1500ms}},
            {{0ms, a}, {4999ms, a}, {5000ms, std::nullopt}, {5100ms, b}, {6599ms, b}, {6600ms, std::nullopt}}},
        QueueCase {"empty_message", {{QString(), 1500ms}}, {{0ms, QString()}, {1500ms, std::nullopt}}}),
    [](const ::testing::TestParamInfo<QueueCase>& param) { return std::string(param.param.name); });

TEST_F(KitFixture, AToastAskedForDuringTheGapWaitsForIt)
{
    showQueuedToast(a);
    // 1550 ms falls inside the gap from 1500 to 1600, so b appears after the remaining 50 ms.
    advance(1550ms);
    showQueuedToast(b);
    EXPECT_EQ(toast(), std::nullopt);
    advance(50ms);
    EXPECT_EQ(toast(), b);
}

TEST_F(KitFixture, QueuedToastSitsAtTheBottomCentreAndLetsClicksThrough)
{
    showQueuedToast(QStringLiteral("Saved"));
    const QLabel* shown = host_->toasts()->current();
    ASSERT_NE(shown, nullptr);
    const QRect box = shown->geometry();
    // QRect::bottom() is top plus height minus 1, hence the + 1 to get the true edge. The centre
    // below may be off by one pixel through integer rounding.
    EXPECT_EQ(box.bottom() + 1, window_->height() - 50);
    EXPECT_LE(qAbs(box.center().x() - window_->width() / 2), 1);
    EXPECT_TRUE(host_->toasts()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(KitFixture, PlainToastsAreNotQueuedAndEachGoesOnItsOwnTimer)
{
    showToast(host_, a);
    advance(700ms);
    showToast(host_, b);
    EXPECT_EQ(plainToasts(), (QStringList {a, b}));
    const auto plain = host_->toasts()->plainToasts();
    EXPECT_EQ(plain.at(0)->geometry().bottom(), plain.at(1)->geometry().bottom());
    EXPECT_LE(qAbs(plain.at(0)->geometry().center().x() - plain.at(1)->geometry().center().x()), 1);
    EXPECT_EQ(plain.at(0)->geometry().bottom() + 1, window_->height() - 20);
    // The first toast started at 0 and ends at 700 + 800 = 1500 ms; the second started at 700 and
    // ends at 2200 ms.
    advance(800ms);
    EXPECT_EQ(plainToasts(), (QStringList {b}));
    advance(700ms);
    EXPECT_TRUE(plainToasts().isEmpty());
}

TEST_F(KitFixture, ToastsWithoutAnOverlayDoNothing)
{
    showToast(nullptr, a);
    showQueuedToast(nullptr, b);
    EXPECT_TRUE(plainToasts().isEmpty());
    EXPECT_EQ(toast(), std::nullopt);
}

TEST_F(KitFixture, ToastsGoToTheOverlayTheyAreGivenNotTheInstalledOne)
{
    QWidget other;
    other.resize(800, 600);
    // Installed after the fixture's own host, so a toast that ignored its host argument could land
    // here.
    DialogHost* installedLater = DialogHost::install(&other);
    showQueuedToast(host_, a);
    showToast(host_, b);
    EXPECT_EQ(toast(), a);
    EXPECT_EQ(plainToasts(), QStringList {b});
    EXPECT_EQ(installedLater->toasts()->current(), nullptr);
    EXPECT_TRUE(installedLater->toasts()->plainToasts().isEmpty());
}

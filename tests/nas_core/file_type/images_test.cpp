/*
 * Checks the image specs for files, folders and films, and the caption widget made from film
 * texts. The spec cases are plain value comparisons. The caption tests share a fixture that puts
 * each caption into the layout of a small window and gives the current WorkerContext a manual
 * clock, so a marquee moves by the time a test advances. Which kind of widget came back is read
 * from its object name or by a cast.
 */
#include "nas_core/file_type/file_type_utils.h"
#include "nas_core/file_type/images.h"
#include "nas_core/widgets/marquee_text.h"
#include "nas_sdk/util/worker_context.h"
#include "tests/support/event_drain.h"
#include "tests/support/manual_clock.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;

struct SpecCase {
    const char* name;
    ImageSpec spec;
    QString asset;
    QSize size;
};

class ImagesSpecTest : public ::testing::TestWithParam<SpecCase> { };

TEST_P(ImagesSpecTest, NamesItsAssetAndSize)
{
    EXPECT_EQ(GetParam().spec.asset, GetParam().asset);
    EXPECT_EQ(GetParam().spec.size, GetParam().size);
}

// Without arguments file_normal is 36 by 36 and the other folder images are 76 by 76. Two
// arguments are width and then height, while loadImage makes a square from its one number, here 40
// by 40. The film placeholder is upright, 75 by 90.
INSTANTIATE_TEST_SUITE_P(Table, ImagesSpecTest,
    ::testing::Values(SpecCase {"FileNormal", Images::file_normal(), QStringLiteral("file/icon_file_normal"), QSize(36, 36)},
        SpecCase {"FileNormalSized", Images::file_normal(20, 24), QStringLiteral("file/icon_file_normal"), QSize(20, 24)},
        SpecCase {"Usb", Images::usb(), QStringLiteral("file/icon_file_usb"), QSize(76, 76)},
        SpecCase {"Dual", Images::dual(), QStringLiteral("file/icon_file_dual"), QSize(76, 76)},
        SpecCase {"System", Images::system(), QStringLiteral("file/icon_file_system"), QSize(76, 76)},
        SpecCase {"DualAndShared", Images::dualAndShared(), QStringLiteral("file/icon_dual_and_shared"), QSize(76, 76)},
        SpecCase {"SystemAndShare", Images::systemAndShare(), QStringLiteral("file/icon_downloaded_and_share"), QSize(76, 76)},
        SpecCase {"ShareFileIcon", Images::ShareFileIcon(), QStringLiteral("file/icon_share_file"), QSize(76, 76)},
        SpecCase {"LoadImage", Images::loadImage(FileTypeUtils::getFileType(QStringLiteral("a.pdf")), 40),
            QStringLiteral("filelogo/icon_t_pdf"), QSize(40, 40)},
        SpecCase {"FilmDefault", Images::filmDefaultIcon(), QStringLiteral("poster/icon_film_unknown"), QSize(75, 90)}),
    [](const ::testing::TestParamInfo<SpecCase>& param) { return std::string(param.param.name); });

class FilmCaptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before a window or caption exists, so that a marquee starts on the manual time.
        WorkerContext::current().setClock(&clock_);
        window_ = std::make_unique<QWidget>();
        window_->resize(120, 40);
        layout_ = new QVBoxLayout(window_.get());
    }
    void TearDown() override
    {
        // The order matters: the captions go with the window, queued events are drained, and then
        // the clock is detached, because the context would otherwise keep a pointer to a member of
        // a destroyed fixture.
        window_.reset();
        drainEvents();
        WorkerContext::current().setClock(nullptr);
    }

    QWidget* caption(const QString& first, const QString& second, bool scroll)
    {
        QWidget* made = Images::getFilmMarqueeText(first, second, scroll, *window_);
        // The layout makes the caption a child of the window, so the raw pointer returned stays
        // valid until TearDown resets window_.
        layout_->addWidget(made);
        window_->show();
        return made;
    }

    ManualClock clock_;
    std::unique_ptr<QWidget> window_;
    // Owned by window_, its parent, and gone with it; it must not be deleted separately.
    QVBoxLayout* layout_ = nullptr;
};

TEST_F(FilmCaptionTest, TwoEmptyTextsGiveAnEmptyWidget)
{
    QWidget* made = caption(QString(), QString(), true);
    EXPECT_EQ(made->objectName(), QStringLiteral("filmCaptionEmpty"));
    EXPECT_TRUE(made->findChildren<QWidget*>().isEmpty());
}

TEST_F(FilmCaptionTest, NineCharactersStayStillTenScroll)
{
    // Length and flag decide together: 9 characters stay a line, 10 become a marquee, and 10 with
    // scroll set to false are a line again.
    QWidget* still = caption(QStringLiteral("123456789"), QString(), true);
    EXPECT_EQ(still->objectName(), QStringLiteral("filmCaptionLine"));
    QWidget* running = caption(QStringLiteral("1234567890"), QString(), true);
    EXPECT_EQ(running->objectName(), QStringLiteral("filmCaptionMarquee"));
    QWidget* notAsked = caption(QStringLiteral("1234567890"), QString(), false);
    EXPECT_EQ(notAsked->objectName(), QStringLiteral("filmCaptionLine"));
}

TEST_F(FilmCaptionTest, TheSecondTextStandsInForAnEmptyFirst)
{
    auto* line = qobject_cast<QLabel*>(caption(QString(), QStringLiteral("Film"), true));
    ASSERT_NE(line, nullptr);
    // Read from the tooltip rather than text(), because the visible text may be cut to the label's
    // width.
    EXPECT_EQ(line->toolTip(), QStringLiteral("Film"));
    EXPECT_EQ(line->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(line->font().pixelSize(), 12);
}

TEST_F(FilmCaptionTest, AStillLineIsCutWithAnEllipsis)
{
    // Forty pixels, less the layout's margins, are too narrow for this title, which forces the
    // cut.
    window_->resize(40, 40);
    auto* line = qobject_cast<QLabel*>(caption(QStringLiteral("A long film title"), QString(), false));
    ASSERT_NE(line, nullptr);
    // Lets pending layout and resize events run, so the text is read after the label has its
    // width.
    drainEvents();
    EXPECT_TRUE(line->text().endsWith(QChar(0x2026))) << line->text().toStdString();
}

TEST_F(FilmCaptionTest, TheMarqueeLeadsInThenRunsAtFiftyAndRepeats)
{
    // The first copy starts 20 pixels in and moves left at 50 pixels a second: after 200 ms it is
    // at 20 - 10 = 10, and after 1200 ms in all at 20 - 60 = -40.
    auto* marquee = qobject_cast<MarqueeText*>(caption(QStringLiteral("A long film title"), QString(), true));
    ASSERT_NE(marquee, nullptr);
    EXPECT_DOUBLE_EQ(marquee->firstCopyX(), 20.0);
    clock_.advance(200ms); // 10 pixels of the 20 lead-in
    EXPECT_DOUBLE_EQ(marquee->firstCopyX(), 10.0);
    clock_.advance(1000ms); // 60 pixels: 40 past the left edge
    EXPECT_DOUBLE_EQ(marquee->firstCopyX(), -40.0);
    // Distance in pixels after which the picture repeats. At 50 pixels a second one pixel takes 20
    // ms, so period * 20 ms below is exactly one turn.
    const int period = marquee->period();
    EXPECT_GT(period, 50);
    // One whole period later it stands where it stood.
    clock_.advance(std::chrono::milliseconds(period * 20));
    EXPECT_DOUBLE_EQ(marquee->firstCopyX(), -40.0);
    // Hidden, it stops; shown again, it goes on from there.
    marquee->hide();
    // A running marquee would cover 250 pixels in this time.
    clock_.advance(5000ms);
    EXPECT_DOUBLE_EQ(marquee->firstCopyX(), -40.0);
}

} // namespace

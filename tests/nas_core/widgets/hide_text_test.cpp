/*
 * Checks a text widget that cuts a long description to three lines and puts a "more" control after
 * the dots. The fixture builds and shows a widget, and the tests compare its shown text, line
 * count and control position with the static measuring functions of HideText. Those functions need
 * the same font as the widget, so both take it from one text style. The remaining tests cover
 * short and empty text, a control wider than its label, and scripts where the cut could fall in a
 * bad place.
 */
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/widgets/hide_text.h"

#include <QLabel>

namespace {

class HideTextTest : public KitFixture {
protected:
    // Returns a pointer that widget_ owns, valid until the next make() or the end of the test.
    HideText* make(const QString& text, bool withAction = true)
    {
        HideText::Options options;
        options.text = text;
        options.style = NasTextStyles::get606266Style(14);
        options.moreLabel = QStringLiteral("More");
        if (withAction) {
            auto* more = new QLabel(QStringLiteral("More"));
            // Gives the control the text's font, so its real width agrees with what is measured
            // for the label "More".
            more->setFont(options.style.font);
            options.moreAction = more;
        }
        widget_ = std::make_unique<HideText>(std::move(options));
        widget_->show();
        drainEvents();
        return widget_.get();
    }
    QFont font() const { return NasTextStyles::get606266Style(14).font; }

    // The widget goes before the base fixture takes down what it set up.
    void TearDown() override
    {
        widget_.reset();
        KitFixture::TearDown();
    }

    std::unique_ptr<HideText> widget_;
};

// Sixty numbered words, enough to overflow three lines. Since the words differ, a kept part taken
// from the wrong place would not match the start of the text.
QString longText()
{
    QString text;
    for (int i = 0; i < 60; ++i) {
        text += QStringLiteral("word%1 ").arg(i);
    }
    return text;
}

} // namespace

TEST_F(HideTextTest, ALongTextShowsThreeLinesEndingInDotsAndTheMoreControl)
{
    const QString text = longText();
    HideText* shown = make(text);
    ASSERT_TRUE(shown->isCut());
    EXPECT_EQ(shown->lineCount(), 3);
    EXPECT_TRUE(shown->shownText().endsWith(HideText::ellipsis));
    // Without the dots the shown text must be an exact prefix of the original.
    const QString kept = shown->shownText().chopped(HideText::ellipsis.size());
    EXPECT_TRUE(text.startsWith(kept));

    // The control follows the dots on the third line, inside the width.
    QWidget* more = shown->moreAction();
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->isVisible());
    EXPECT_LE(more->geometry().right(), HideText::lineWidth);
    const int lineHeight = QFontMetrics(font()).height();
    // The third line reaches from two to three line heights below the top gap, and the control's
    // middle has to fall in that band.
    EXPECT_GE(more->geometry().center().y(), HideText::topGap + 2 * lineHeight);
    EXPECT_LE(more->geometry().center().y(), HideText::topGap + 3 * lineHeight);

    // The cut is the longest that still keeps the label on the third line: one more character
    // would not fit.
    const int length = HideText::cutLength(text, font(), QStringLiteral("More"));
    EXPECT_EQ(HideText::linesOf(text.left(length) + QStringLiteral("...More"), font(), HideText::lineWidth), 3);
    EXPECT_GT(HideText::linesOf(text.left(length + 1) + QStringLiteral("...More"), font(), HideText::lineWidth), 3);
}

TEST_F(HideTextTest, AShortTextStaysWholeWithoutTheMoreControl)
{
    HideText* shown = make(QStringLiteral("A short description"));
    EXPECT_FALSE(shown->isCut());
    EXPECT_EQ(shown->shownText(), QStringLiteral("A short description"));
    EXPECT_EQ(shown->lineCount(), 1);
    // The control was handed over but stays hidden, because nothing has been cut.
    EXPECT_FALSE(shown->moreAction()->isVisible());
}

TEST_F(HideTextTest, AnEmptyTextTakesOneEmptyLine)
{
    HideText* shown = make(QString());
    EXPECT_FALSE(shown->isCut());
    EXPECT_TRUE(shown->shownText().isEmpty());
    EXPECT_EQ(shown->lineCount(), 1);
    // An empty text still takes the height of one line plus the top gap. The 1.0 allows for
    // rounding fractional font heights.
    EXPECT_NEAR(shown->sizeHint().height(), HideText::topGap + QFontMetricsF(font()).height(), 1.0);
}

TEST_F(HideTextTest, AControlWiderThanItsLabelStillStaysOnTheThirdLine)
{
    HideText::Options options;
    options.text = longText();
    // The label is much narrower than the control really is. A cut measured by "M" alone would
    // leave too little room and push the control past the line width.
    options.moreLabel = QStringLiteral("M");
    auto* wide = new QLabel(QStringLiteral("Read the whole description"));
    options.moreAction = wide;
    // Built here and not with make(), which always uses the same label. widget_ stays empty, so
    // the tear-down has nothing to delete for this test.
    HideText shown(std::move(options));
    shown.show();
    drainEvents();
    ASSERT_TRUE(shown.isCut());
    EXPECT_EQ(shown.lineCount(), 3);
    EXPECT_LE(wide->geometry().right(), HideText::lineWidth);
}

TEST_F(HideTextTest, ChineseTextIsCutBetweenCharacters)
{
    // Four hundred characters without a space. A cut that looked for a word boundary would find
    // none and could leave just the three dots, hence the check for a size above 3.
    const QString text = QString(400, QChar(0x4E2D));
    HideText* shown = make(text);
    ASSERT_TRUE(shown->isCut());
    EXPECT_EQ(shown->lineCount(), 3);
    EXPECT_GT(shown->shownText().size(), 3);
}

TEST_F(HideTextTest, TheCutNeverSplitsACharacterOutsideTheBasicPlane)
{
    QString text;
    for (int i = 0; i < 300; ++i) {
        text += QString::fromUtf8("\xF0\x9F\x98\x80"); // one emoji, two UTF-16 units
    }
    HideText* shown = make(text);
    ASSERT_TRUE(shown->isCut());
    const QString kept = shown->shownText().chopped(HideText::ellipsis.size());
    // Each character takes two units, so an odd length would mean that half of one was kept.
    EXPECT_EQ(kept.size() % 2, 0);
    // A high surrogate at the end would be the first half of a pair whose second half was cut off.
    EXPECT_FALSE(kept.back().isHighSurrogate());
}

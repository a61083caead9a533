/*
 * Tests the dialog host and the helpers that open boxes through it. A request puts a box under a
 * tag and returns something to wait on, or takes a callback; a button, key, backdrop click or
 * close call then ends it with a value or with no answer. The tests hold on to the rule that a
 * request must not stay waiting when its box is replaced, closed or destroyed with its window.
 * Others cover stacking under one tag, focus, labels by language, and mouse events that must not
 * fall through to the page.
 */
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/utils/dialog_util.h"
#include "nas_core/i18n/strings.g.h"

#include <QCoro/QCoroFuture>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <optional>

namespace {

// The ways a user can leave a confirmation box.
enum class Answer { confirm, cancel, closeIcon, backdrop, escape };

struct AnswerCase {
    const char* name;
    Answer answer;
    // True for confirm and false for cancel. No value means the box was left without a choice,
    // which callers must be able to tell from a cancel.
    std::optional<bool> expected;
};

class ConfirmationAnswer : public KitFixture, public ::testing::WithParamInterface<AnswerCase> { };

// Carries out one answer on the open box. It returns void because ASSERT needs that, and a failed
// ASSERT leaves this function but not the calling test.
void give(KitFixture& /*unused*/, DialogHost* host, Answer answer)
{
    QWidget* content = host->content(DialogUtil::normalDialogTag);
    ASSERT_NE(content, nullptr);
    switch (answer) {
    case Answer::confirm:
        content->findChild<QAbstractButton*>(QStringLiteral("confirm"))->click();
        break;
    case Answer::cancel:
        content->findChild<QAbstractButton*>(QStringLiteral("cancel"))->click();
        break;
    case Answer::closeIcon:
        content->findChild<QAbstractButton*>(QStringLiteral("close"))->click();
        break;
    case Answer::backdrop:
        host->topLayer()->clickBackdrop();
        break;
    case Answer::escape: {
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(host->topLayer(), &press);
        break;
    }
    }
}

} // namespace

TEST_P(ConfirmationAnswer, CompletesWithItsAnswerAndCloses)
{
    // The outer optional tells whether the callback ran at all, the inner one what it was given.
    // With a single optional, a callback that reported no answer would look like one that was
    // never called.
    std::optional<std::optional<bool>> heard;
    DialogUtil::showCommonNormalDialog(QStringLiteral("Delete"), QStringLiteral("Delete 3 files?"), {}, window_.get(),
        [&heard](std::optional<bool> answer) { heard = answer; });
    ASSERT_TRUE(host_->isOpen(DialogUtil::normalDialogTag));
    give(*this, host_, GetParam().answer);
    // Guards the dereference on the next line.
    ASSERT_TRUE(heard.has_value());
    EXPECT_EQ(*heard, GetParam().expected);
    EXPECT_FALSE(host_->isOpen(DialogUtil::normalDialogTag));
}

INSTANTIATE_TEST_SUITE_P(Answers, ConfirmationAnswer,
    ::testing::Values(AnswerCase {"confirm", Answer::confirm, true}, AnswerCase {"cancel", Answer::cancel, false},
        AnswerCase {"close_icon", Answer::closeIcon, std::nullopt},
        AnswerCase {"backdrop", Answer::backdrop, std::nullopt}, AnswerCase {"escape", Answer::escape, std::nullopt}),
    [](const ::testing::TestParamInfo<AnswerCase>& param) { return std::string(param.param.name); });

// Uses the variant without a callback, whose result is waited for.
TEST_F(KitFixture, ConfirmationTaskAnswersTrueOnConfirmAndEnterConfirms)
{
    auto asking = DialogUtil::showCommonNormalDialog(QStringLiteral("Sign out"), QStringLiteral("Sign out now?"));
    // The box is already open when the call returns, so the key can be sent before anything waits.
    pressKey(Qt::Key_Return);
    const std::optional<bool> answer = QCoro::waitFor(std::move(asking));
    EXPECT_EQ(answer, std::optional<bool>(true));
}

struct LabelCase {
    const char* name;
    KitLanguage locale;
};

// Runs the same check of the standard labels in two languages.
class DefaultLabels : public KitFixture, public ::testing::WithParamInterface<LabelCase> { };

TEST_P(DefaultLabels, AreCancelAndOkOfTheCurrentLanguage)
{
    // The language is set before the box opens, because the labels are compared with the table
    // that is current at that moment.
    setKitLanguage(GetParam().locale);
    auto asking = DialogUtil::showCommonNormalDialog(QStringLiteral("t"), QStringLiteral("c"));
    const auto& common = nas_file_manager::t().common();
    EXPECT_EQ(button(DialogUtil::normalDialogTag, QStringLiteral("cancel"))->text(), common.cancel());
    EXPECT_EQ(button(DialogUtil::normalDialogTag, QStringLiteral("confirm"))->text(), common.ok());
    // Closing by tag without a value must end the request with no answer, neither true nor false.
    host_->close(DialogUtil::normalDialogTag);
    EXPECT_EQ(QCoro::waitFor(std::move(asking)), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Languages, DefaultLabels,
    ::testing::Values(LabelCase {"english", KitLanguage::en},
        LabelCase {"chinese", KitLanguage::zhCn}),
    [](const ::testing::TestParamInfo<LabelCase>& param) { return std::string(param.param.name); });

// The first given label goes on the cancel button and the second on confirm. Changing the words
// does not change the answers: Keep still reports false.
TEST_F(KitFixture, GivenLabelsReplaceTheDefaults)
{
    auto asking = DialogUtil::showCommonNormalDialog(QStringLiteral("t"), QStringLiteral("c"),
        {QStringLiteral("Keep"), QStringLiteral("Remove")});
    EXPECT_EQ(button(DialogUtil::normalDialogTag, QStringLiteral("cancel"))->text(), QStringLiteral("Keep"));
    EXPECT_EQ(button(DialogUtil::normalDialogTag, QStringLiteral("confirm"))->text(), QStringLiteral("Remove"));
    click(DialogUtil::normalDialogTag, QStringLiteral("cancel"));
    EXPECT_EQ(QCoro::waitFor(std::move(asking)), std::optional<bool>(false));
}

// Both requests use the same tag, and a second one replaces the box of the first instead of
// stacking. The first caller is released at once with no answer, so that it cannot mistake the
// reply to the second question for its own.
TEST_F(KitFixture, KeepSingleShowsTheLatestContentAndAnswersOnlyTheLatest)
{
    auto first = DialogUtil::showCommonNormalDialog(QStringLiteral("First"), QStringLiteral("one"));
    auto second = DialogUtil::showCommonNormalDialog(QStringLiteral("Second"), QStringLiteral("two"));
    EXPECT_EQ(host_->openCount(), 1);
    const auto* title = host_->content(DialogUtil::normalDialogTag)->findChild<QLabel*>(QStringLiteral("title"));
    EXPECT_EQ(title->text(), QStringLiteral("Second"));
    // The earlier request is not left waiting: it gets no answer.
    EXPECT_EQ(QCoro::waitFor(std::move(first)), std::nullopt);
    // Releasing the first request must not have closed the box that replaced it.
    EXPECT_TRUE(host_->isOpen(DialogUtil::normalDialogTag));
    click(DialogUtil::normalDialogTag, QStringLiteral("confirm"));
    EXPECT_EQ(QCoro::waitFor(std::move(second)), std::optional<bool>(true));
}

// The helper in nas_core opens its box under the same tag as the other one, so the host finds it
// by normalDialogTag. Its confirm label is given by the caller, while cancel comes from the table
// of nas_core.
TEST_F(KitFixture, KitTwinUsesItsCommitLabelAndTheKitCancel)
{
    setKitLanguage(KitLanguage::zhCn);
    auto asking = nas_core::DialogUtil::showCommonNormalDialog(QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("Go"));
    EXPECT_EQ(button(DialogUtil::normalDialogTag, QStringLiteral("confirm"))->text(), QStringLiteral("Go"));
    EXPECT_EQ(button(DialogUtil::normalDialogTag, QStringLiteral("cancel"))->text(), nas_core::t().common().cancel());
    host_->topLayer()->clickBackdrop();
    EXPECT_EQ(QCoro::waitFor(std::move(asking)), std::nullopt);
}

// Requests made directly to the host stack even under an equal tag. Closing by that tag ends the
// newest with the value passed, 7 here, and the older one stays open and unanswered.
TEST_F(KitFixture, WithoutKeepSingleTwoRequestsStackAndCloseTakesTheNewest)
{
    int builtFirst = 0;
    const QFuture<DialogResult> older = host_->show(QStringLiteral("rename"), [&] { ++builtFirst; return new QLabel(QStringLiteral("a")); });
    const QFuture<DialogResult> newer = host_->show(QStringLiteral("rename"), [] { return new QLabel(QStringLiteral("b")); });
    EXPECT_EQ(host_->openCount(), 2);
    EXPECT_TRUE(host_->close(QStringLiteral("rename"), QVariant(7)));
    EXPECT_TRUE(newer.isFinished());
    EXPECT_EQ(newer.result(), DialogResult(QVariant(7)));
    EXPECT_FALSE(older.isFinished());
    // With the newest gone, the tag leads to the older box again.
    EXPECT_EQ(qobject_cast<QLabel*>(host_->content(QStringLiteral("rename")))->text(), QStringLiteral("a"));
    // An unknown tag is reported as false and leaves the open box alone.
    EXPECT_FALSE(host_->close(QStringLiteral("unknownTag")));
    EXPECT_EQ(host_->openCount(), 1);
}

// The spinner lies over the dialogs, so the first call removes it and keeps the dialog, the second
// removes the dialog, and the third finds nothing and returns false. The host then hides, as it
// would otherwise go on covering the page.
TEST_F(KitFixture, CloseWithoutTagTakesTheSpinnerFirstThenTheTopmost)
{
    host_->show(QStringLiteral("a"), [] { return new QLabel(QStringLiteral("a")); });
    host_->showSpinner();
    EXPECT_TRUE(host_->closeTop());
    EXPECT_FALSE(host_->isSpinnerShowing());
    EXPECT_EQ(host_->openCount(), 1);
    EXPECT_TRUE(host_->closeTop());
    EXPECT_EQ(host_->openCount(), 0);
    EXPECT_FALSE(host_->closeTop());
    EXPECT_FALSE(host_->isVisible());
}

// A box that shows work in progress can be ended by the program but not by the user.
TEST_F(KitFixture, LoadingBoxIgnoresBackdropAndEscapeUntilDismissed)
{
    DialogUtil::showCustomLoadingDialog(QStringLiteral("Starting the service"));
    host_->topLayer()->clickBackdrop();
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(host_->isOpen(DialogUtil::customLoadingTag));
    const auto* message = host_->content(DialogUtil::customLoadingTag)->findChild<QLabel*>(QStringLiteral("message"));
    EXPECT_EQ(message->text(), QStringLiteral("Starting the service"));
    DialogUtil::dismissCustomLoadingDialog();
    EXPECT_FALSE(host_->isOpen(DialogUtil::customLoadingTag));
    DialogUtil::dismissCustomLoadingDialog(); // not open: nothing happens
    EXPECT_EQ(host_->openCount(), 0);
}

// The action runs once the box is gone, so it may open another box or look at the host without
// meeting its own.
TEST_F(KitFixture, OlderBoxRunsItsActionOnlyAfterClosingAndNeverOnBackdrop)
{
    // Starts as true, so the last check can pass only if the action ran and saw the box closed.
    bool openWhenRun = true;
    int runs = 0;
    DialogUtil::commonNormalDialog(QStringLiteral("t"), QStringLiteral("c"), [&] {
        ++runs;
        openWhenRun = host_->isOpen(DialogUtil::commonDialogTag);
    });
    // Leaves the first box without running its action, which is why the box is opened again below.
    host_->topLayer()->clickBackdrop();
    EXPECT_EQ(runs, 0);
    DialogUtil::commonNormalDialog(QStringLiteral("t"), QStringLiteral("c"), [&] {
        ++runs;
        openWhenRun = host_->isOpen(DialogUtil::commonDialogTag);
    });
    click(DialogUtil::commonDialogTag, QStringLiteral("confirm"));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(openWhenRun);
}

// Deleting the window takes the host with it. Code that waits for an answer must still be resumed,
// with no answer, or it would wait forever.
TEST_F(KitFixture, AHostThatGoesAnswersItsWaitingRequests)
{
    auto asking = DialogUtil::showCommonNormalDialog(QStringLiteral("t"), QStringLiteral("c"));
    // The fixture's host pointer must not be used after this line.
    window_.reset();
    EXPECT_EQ(QCoro::waitFor(std::move(asking)), std::nullopt);
    EXPECT_EQ(DialogHost::instance(), nullptr);
}

// While a box is open, Tab has to stay among its controls. The page button is shown as a place
// where the focus could wrongly escape to.
TEST_F(KitFixture, TabGoesRoundTheDialogsOwnControls)
{
    auto* pageButton = new QPushButton(QStringLiteral("page"), window_.get());
    pageButton->show();
    // Without an active window there may be no focus widget to follow.
    QApplication::setActiveWindow(window_.get());
    auto asking = DialogUtil::showCommonNormalDialog(QStringLiteral("t"), QStringLiteral("c"));
    QWidget* dialog = host_->content(DialogUtil::normalDialogTag);
    // Six presses are more than the close, cancel and confirm buttons, so the focus has to pass
    // the end and wrap round.
    for (int i = 0; i < 6; ++i) {
        // The key goes to whatever has the focus, as a real one would, or to the top layer when
        // nothing has it yet.
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : host_->topLayer(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget())) << i;
        EXPECT_NE(QApplication::focusWidget(), pageButton);
    }
    host_->close(DialogUtil::normalDialogTag);
}

namespace {

// Acts on a release alone, as the page's rows and their controls do.
class ReleaseCounter : public QWidget {
public:
    using QWidget::QWidget;
    int releases = 0;

protected:
    // Counts first and then lets the base class ignore the event, as an ordinary widget does.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        ++releases;
        QWidget::mouseReleaseEvent(event);
    }
};

} // namespace

// If the box closed on the press, the release that follows would land on the page and trigger a
// control there. The test splits the click in two to show that the box stays until the release and
// takes both events.
TEST_F(KitFixture, ABackdropClickClosesTheDialogAndReachesNothingUnderIt)
{
    auto* under = new ReleaseCounter(window_.get());
    under->setGeometry(window_->rect());
    under->show();
    // Puts the counter below its siblings in the window, the dialog host among them.
    under->lower();
    // Events are sent to the native window and not to a widget, so Qt itself picks the receiver
    // under the point. Sending them to a chosen widget would skip the very thing tested.
    QWindow* window = window_->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint outside(20, 20); // over the page, outside the dialog's content
    QTest::mouseClick(window, Qt::LeftButton, {}, outside);
    // Proves that the point does hit the counter. Without this, a count that stays the same later
    // would mean nothing.
    ASSERT_EQ(under->releases, 1) << "without a dialog the click reaches the page";

    const QFuture<DialogResult> answer = host_->show(QStringLiteral("remark"), [] { return new QLabel(QStringLiteral("remark")); });
    // Makes sure the point really is on the backdrop, since the box's place depends on its size.
    ASSERT_FALSE(host_->topLayer()->content()->geometry().contains(outside));
    // The press and the release come as two events, with the event loop running between them.
    QTest::mousePress(window, Qt::LeftButton, {}, outside);
    // processEvents() alone does not carry out deleteLater() requests here, so they are sent
    // explicitly. A box deleted after the press would then be gone before the release, as in a
    // running program.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(host_->isOpen(QStringLiteral("remark"))) << "a press alone closes nothing";
    QTest::mouseRelease(window, Qt::LeftButton, {}, outside);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(host_->isOpen(QStringLiteral("remark"))) << "the click on the backdrop closes it";
    EXPECT_TRUE(answer.isFinished());
    EXPECT_EQ(under->releases, 1) << "the backdrop's click never reaches the page under it";

    // A press inside the dialog and a release outside it close nothing.
    host_->show(QStringLiteral("remark"), [] { return new QLabel(QStringLiteral("remark")); });
    // The content's geometry is relative to the top layer, while the native window expects its own
    // coordinates.
    const QPoint inside = host_->topLayer()->mapTo(window_.get(), host_->topLayer()->content()->geometry().center());
    QTest::mousePress(window, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(window, Qt::LeftButton, {}, outside);
    // Dragging out of the box, for instance while selecting text, must not count as a click on the
    // backdrop.
    EXPECT_TRUE(host_->isOpen(QStringLiteral("remark")));
    EXPECT_EQ(under->releases, 1);
}

// The kit's file-operation dialogs on a window's overlay: the clash question's buttons, the
// progress card's texts and buttons, the extraction card's ways of hiding, the password card
// with a wrong and then the right password, and the details panel's rows.
#include "tests/app/file/file_test_support.h"

#include "app/pages/file/file_edits.h"
#include "app/pages/widgets/file_dialogs/dialog_input.h"
#include "app/pages/widgets/file_dialogs/file_detail_sdk.h"
#include "app/pages/widgets/file_dialogs/file_detail_widget.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/format/fix_auto_lines.h"
#include "nas_core/widgets/my_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace file_test;

// Adds a way to read a dialog's labels by tag and object name, so that the tests can compare texts
// without knowing how a dialog is laid out.
class FileDialogsTest : public FileTest {
protected:
    // Gives an empty string when the dialog is not open or has no such label, so an empty result
    // alone does not tell the two from an empty label.
    QString labelIn(const QString& tag, const QString& name) const
    {
        QWidget* content = host->content(tag);
        const auto* label = content != nullptr ? content->findChild<QLabel*>(name) : nullptr;
        return label != nullptr ? label->text() : QString();
    }
};

// Pairs the object name of a button with the operation that pressing it must return.
struct AnswerCase {
    std::string name;
    QString button;
    FileOperation answer;
};

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test;
// TestWithParam would bring in that base a second time.
class ClashQuestion : public FileDialogsTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ClashQuestion, EachButtonAnswersAndABackdropClickDoesNothing)
{
    auto asking = start(dialogs->askDuplication(3, QStringLiteral("/Target"), 2));
    ASSERT_TRUE(isOpen(FileDialogs::duplicationTag));
    // The dialog shows the path after fixAutoLines, so the expected text goes through the same
    // function; the bare path need not match.
    EXPECT_EQ(labelIn(FileDialogs::duplicationTag, QStringLiteral("target")), FixAutoLines::fixAutoLines(QStringLiteral("/Target")));
    host->topLayer()->clickBackdrop();
    // If the backdrop did answer, this lets the answer come through before done() is checked.
    drainEvents();
    EXPECT_FALSE(asking.done());
    clickIn(FileDialogs::duplicationTag, GetParam().button);
    ASSERT_TRUE(waitUntil([&] { return asking.done(); }));
    EXPECT_EQ(asking.value(), std::optional<FileOperation>(GetParam().answer));
    EXPECT_FALSE(isOpen(FileDialogs::duplicationTag));
}

INSTANTIATE_TEST_SUITE_P(Table, ClashQuestion,
    ::testing::Values(AnswerCase {"Replace", "replace", FileOperation::override},
        AnswerCase {"Skip", "skip", FileOperation::skip}, AnswerCase {"Duplicate", "duplicate", FileOperation::duplicate}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

TEST_F(FileDialogsTest, TheProgressCardFollowsTheFiguresOfItsOperation)
{
    // The operation type is set before the card opens, as it decides what the card shows: copying
    // has a rate, deleting has none. The rate is in KB per second, so 2048 / 1024 reads as 2.00
    // MB/s.
    figures->operationType = FileOptType::copying;
    figures->remainingFiles.set(7);
    figures->rate.set(2048.0);
    dialogs->showProgress(QStringLiteral("task.copying"), QStringLiteral("t1"), {});
    EXPECT_EQ(labelIn(FileDialogs::progressTag, QStringLiteral("count")), QStringLiteral("Remaining：7files"));
    EXPECT_EQ(labelIn(FileDialogs::progressTag, QStringLiteral("rate")), QStringLiteral("2.00 MB/s"));
    // The open card follows the figure at once, with no wait and no second showProgress().
    figures->remainingFiles.set(6);
    EXPECT_EQ(labelIn(FileDialogs::progressTag, QStringLiteral("count")), QStringLiteral("Remaining：6files"));

    figures->operationType = FileOptType::deleted;
    dialogs->showProgress(QStringLiteral("mine.deleteFile"), QStringLiteral("t2"), {});
    EXPECT_EQ(labelIn(FileDialogs::progressTag, QStringLiteral("title")), QStringLiteral("Delete file"));
    // isVisibleTo() asks whether the label would show if the card did. isVisible() would also be
    // false just because the window is not on screen, and so would prove nothing.
    EXPECT_FALSE(host->content(FileDialogs::progressTag)->findChild<QLabel*>(QStringLiteral("rate"))->isVisibleTo(
        host->content(FileDialogs::progressTag)));
    EXPECT_EQ(host->openCount(), 1); // one card at a time

    // Cleared first, so that the true found below can only come from the button.
    figures->stopWatching = false;
    clickIn(FileDialogs::progressTag, QStringLiteral("background"));
    EXPECT_FALSE(isOpen(FileDialogs::progressTag));
    EXPECT_TRUE(figures->stopWatching);
    // Compares the whole list, so sending the task to the background must raise this one event and
    // no other.
    EXPECT_EQ(events->names, std::vector<std::string> {"FileOperationEvent"});
}

TEST_F(FileDialogsTest, ACancelTheDeviceRefusesLeavesTheCardAsItIs)
{
    int asked = 0;
    FilePrompts::ProgressActions actions;
    // Stands for the device's answer to the cancel; false means it refused, and the card then has
    // to stay for the task that is still running.
    actions.cancel = [&asked]() -> QCoro::Task<bool> {
        ++asked;
        co_return false;
    };
    dialogs->showProgress(QStringLiteral("task.moving"), QStringLiteral("t1"), actions);
    clickIn(FileDialogs::progressTag, QStringLiteral("cancel"));
    drainEvents();
    // Shows that the button did ask once; an open card alone could also mean that the click went
    // nowhere.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(isOpen(FileDialogs::progressTag));
}

TEST_F(FileDialogsTest, TheExtractionCardHidesBothWaysSayingSo)
{
    dialogs->showUnzipBusy();
    ASSERT_TRUE(isOpen(FileDialogs::unzipTag));
    // Only the two buttons may hide this card; a click beside it must not.
    host->topLayer()->clickBackdrop();
    EXPECT_TRUE(isOpen(FileDialogs::unzipTag));
    clickIn(FileDialogs::unzipTag, QStringLiteral("close"));
    EXPECT_FALSE(isOpen(FileDialogs::unzipTag));
    dialogs->showUnzipBusy();
    clickIn(FileDialogs::unzipTag, QStringLiteral("background"));
    EXPECT_FALSE(isOpen(FileDialogs::unzipTag));
    // Exactly two texts, one for each button, so the backdrop click said nothing.
    EXPECT_EQ(toasts, (std::vector<QString> {"Extracting in the background~", "Extracting in the background~"}));
    dialogs->closeUnzipBusy(); // closing what is closed does nothing
}

TEST_F(FileDialogsTest, AWrongPasswordStaysAndTheRightOneExtracts)
{
    QDir().mkpath(device.rootPath() + QStringLiteral("/z"));
    ASSERT_TRUE(ZipArchive::write(device.rootPath() + QStringLiteral("/z/pics.zip"), {{QStringLiteral("p.txt"), "p"}},
        QStringLiteral("right")));
    FileEdits edits(FileEdits::Services {dialogs, &clock, countingDetail(), {}});
    // The first try goes out without a password. When the device asks for one, the task ends with
    // the password card open, and the further tries start from the card's own button.
    auto unzipping = start(edits.fileUnzip(QStringLiteral("/z/pics.zip")));
    ASSERT_TRUE(waitUntil([&] { return unzipping.done(); }));
    ASSERT_TRUE(isOpen(FileDialogs::passwordTag));
    auto* card = qobject_cast<DialogInput*>(host->content(FileDialogs::passwordTag));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(labelIn(FileDialogs::passwordTag, QStringLiteral("title")), QStringLiteral("Need password"));
    auto* field = card->findChild<MyTextField*>(QStringLiteral("pwd_name"));

    // The field is still empty here, so the card answers by itself with a toast and sends nothing,
    // as the request count below confirms.
    clickIn(FileDialogs::passwordTag, QStringLiteral("confirm"));
    drainEvents();
    EXPECT_EQ(toasts, (std::vector<QString> {"The password cannot be empty"}));

    QTest::keyClicks(field->input(), QStringLiteral("wrong"));
    clickIn(FileDialogs::passwordTag, QStringLiteral("confirm"));
    // The wrong password is reported inside the card, which stays open for another try.
    ASSERT_TRUE(waitUntil([&] { return card->errorText() == QStringLiteral("Incorrect password"); }));
    EXPECT_TRUE(isOpen(FileDialogs::passwordTag));

    // Selecting the text makes the typing replace it; otherwise the field would hold "wrongright".
    field->input()->selectAll();
    QTest::keyClicks(field->input(), QStringLiteral("right"));
    clickIn(FileDialogs::passwordTag, QStringLiteral("confirm"));
    ASSERT_TRUE(waitUntil([&] { return !isOpen(FileDialogs::passwordTag); }));
    // Once the password is accepted the card gives way to the extraction card, which closes when
    // the extraction has ended.
    EXPECT_TRUE(isOpen(FileDialogs::unzipTag));
    ASSERT_TRUE(runUntil([&] { return events->count("FileUnzipEvent") == 1; }));
    EXPECT_FALSE(isOpen(FileDialogs::unzipTag));
    EXPECT_TRUE(toasted(QStringLiteral("Decompression successful")));
    EXPECT_TRUE(exists(QStringLiteral("/z/pics/p.txt")));
    const auto sent = bodiesTo("/fs/unzip");
    // Three requests: the one without a password, the wrong one and the right one. The try with an
    // empty field is not among them.
    ASSERT_EQ(sent.size(), 3U);
    EXPECT_EQ(sent[2]["passwd"], "right");
    // The target is the archive's path without its .zip, so the contents land in a folder of their
    // own beside it.
    EXPECT_EQ(sent[2]["dst_dir"], "/z/pics");
}

// One listed entry, what the device answers about it, and the rows that must follow. Values in
// rows are compared exactly, while a key in absent must have no row at all, not just an empty one.
struct DetailCase {
    std::string name;
    Json entry;
    Json answer; // the device's record; null: the request fails
    bool isShare;
    std::map<std::string, QString> rows; // label key -> value
    std::vector<std::string> absent;
};

class DetailRows : public FileDialogsTest, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(DetailRows, ShowWhatTheDeviceTells)
{
    const DetailCase& wanted = GetParam();
    // A null answer cannot be read as a record, so an empty object takes its place and fails
    // carries the failure.
    SdkSearchFileItem answer(wanted.answer.is_null() ? Json::object() : wanted.answer);
    const bool fails = wanted.answer.is_null();
    auto detail = std::make_shared<FileDetailSdk>(SdkFileItem(wanted.entry), wanted.isShare,
        [answer, fails](QString, std::optional<QString>) -> QCoro::Task<SdkResponse<SdkSearchFileItem>> {
            co_return SdkResponse<SdkSearchFileItem> {!fails, fails ? QStringLiteral("Local_Msg_NetworkError") : QString(), answer};
        });
    FileDetailWidget panel(detail, [] {});
    // Read before load() is awaited, while the row still holds its placeholder.
    EXPECT_EQ(panel.row(QStringLiteral("common.creationTime"))->value(), QStringLiteral("Searching"));
    await(detail->load());
    for (const auto& [key, value] : wanted.rows) {
        FileDetailItem* row = panel.row(QString::fromStdString(key));
        // The pointer is used on the next line, so a missing row has to end the test here, with
        // its key in the message.
        ASSERT_NE(row, nullptr) << key;
        EXPECT_EQ(row->value(), value) << key;
    }
    for (const std::string& key : wanted.absent) {
        EXPECT_EQ(panel.row(QString::fromStdString(key)), nullptr) << key;
    }
}

// Size 0 reads "Calculating" for a folder but "0 B" for a file, and 2048 bytes read "2.00 KB". The
// share case is marked is_file yet reads as a folder, so it too shows "Calculating" and has no
// picture rows. A creation time of 1970-01-01 08:00:00, the start of Unix time at UTC+8, counts as
// unset, and the listed time stays. After a failed request the time is empty and the size is -1,
// shown as "-1 B".
INSTANTIATE_TEST_SUITE_P(Table, DetailRows,
    ::testing::Values(
        DetailCase {"FolderStillCalculating", {{"absolute_path", "/a"}, {"file_name", "a"}, {"is_file", false}},
            {{"create_time", "2024-02-01 10:00:00"}, {"modify_time", "2024-02-02 10:00:00"}, {"file_size", 0}}, false,
            {{"common.fileSize", "Calculating"}, {"common.creationTime", "2024-02-01 10:00:00"},
                {"common.modificationTime", "2024-02-02 10:00:00"}},
            {"common.resolution"}},
        DetailCase {"EmptyFileIsZeroBytes", {{"absolute_path", "/e.txt"}, {"file_name", "e.txt"}, {"is_file", true}},
            {{"create_time", "2024-02-01 10:00:00"}, {"file_size", 0}}, false, {{"common.fileSize", "0 B"}}, {}},
        DetailCase {"UnsetCreationTimeKeepsTheListedOne",
            {{"absolute_path", "/f"}, {"file_name", "f"}, {"is_file", true}, {"create_time", "2023-05-05 05:05:05"}},
            {{"create_time", "1970-01-01 08:00:00"}, {"file_size", 10}}, false,
            {{"common.creationTime", "2023-05-05 05:05:05"}, {"common.fileSize", "10 B"}}, {}},
        DetailCase {"PictureWithoutPlaceOrSize",
            {{"absolute_path", "/p.jpg"}, {"file_name", "p.jpg"}, {"is_file", true}, {"file_type", "PIC"}},
            {{"file_size", 2048}}, false,
            {{"common.shootingLocation", "Unknown"}, {"common.resolution", "Unknown"}, {"common.fileSize", "2.00 KB"}}, {}},
        DetailCase {"PictureWithResolution",
            {{"absolute_path", "/p.jpg"}, {"file_name", "p.jpg"}, {"is_file", true}, {"file_type", "PIC"}, {"width", 4032},
                {"height", 3024}},
            {{"file_size", 1}}, false, {{"common.resolution", "4032x3024"}}, {}},
        DetailCase {"MediaFolderHasNoResolution",
            {{"absolute_path", "/v"}, {"file_name", "v"}, {"is_file", false}, {"file_type", "VIDEO"}}, {{"file_size", 5}},
            false, {{"common.shootingLocation", "Unknown"}}, {"common.resolution"}},
        DetailCase {"ShareEntryReadsAsAFolder",
            {{"absolute_path", "/s.jpg"}, {"name", "s.jpg"}, {"is_file", true}, {"file_type", "PIC"}},
            {{"file_name", "s.jpg"}, {"create_time", "2024-03-03 03:03:03"}, {"file_size", 0}}, true,
            {{"common.fileSize", "Calculating"}, {"common.creationTime", "2024-03-03 03:03:03"}},
            {"common.shootingLocation", "common.shootingTerminal", "common.resolution"}},
        DetailCase {"FailedRequestLeavesEmptyTimes", {{"absolute_path", "/x"}, {"file_name", "x"}, {"is_file", true}}, nullptr,
            false, {{"common.creationTime", ""}, {"common.fileSize", "-1 B"}}, {}}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

TEST_F(FileDialogsTest, TheDetailsPanelOpensUnderItsTagAndAsksTheDevice)
{
    // The text "abc" is three bytes long, which is the "3 B" that the size row must reach.
    put(QStringLiteral("/d/a.txt"), "abc");
    dialogs->showFileDetail(SdkFileItem(Json {{"absolute_path", "/d/a.txt"}, {"file_name", "a.txt"}, {"is_file", true},
        {"uname", "U1000"}}));
    ASSERT_TRUE(isOpen(FileDialogs::fileDetailTag));
    auto* panel = qobject_cast<FileDetailWidget*>(host->content(FileDialogs::fileDetailTag));
    // The row is filled when the device's answer comes in, so its text is polled; this also shows
    // that the panel starts loading without being told to.
    ASSERT_TRUE(waitUntil([&] { return panel->row(QStringLiteral("common.fileSize"))->value() == QStringLiteral("3 B"); }));
    // Opening the panel must ask once, and the address is made of the entry's uname followed by
    // its path.
    EXPECT_EQ(requestsTo("/fs/finfo/U1000/d/a.txt"), 1U);
    clickIn(FileDialogs::fileDetailTag, QStringLiteral("close"));
    EXPECT_FALSE(isOpen(FileDialogs::fileDetailTag));
}

} // namespace

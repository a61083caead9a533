// The rules of the row buttons, without a database: which buttons a row shows with which face,
// what each press does, and where a finished transfer is located.
#include "tests/nas_task/task_test_fixture.h"

#include "nas_task/controller/transfer_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using task_rows::RowKind;
using transfer_rules::RowAction;
using transfer_rules::RowButton;

// Builds job records by hand and checks what the rule functions make of them. For a table case,
// rowButtons turns the job into a list of faces, and each face's button goes back into actionOf
// with the same job, so appearance and press are checked as a pair. Plain tests cover the language
// of the texts, the status of folders and the located place. The display language is state shared
// by all tests: the fixture sets it before each table case, and the test that changes it sets it
// back.
JobDetail jobOf(TaskletStatus status, const QString& error = {}, bool isFile = true)
{
    JobDetail job;
    job.task.action = JobAction::upload;
    job.job.isFile = isFile;
    job.job.name = QStringLiteral("a.jpg");
    job.job.rStatus = status;
    job.job.errMsg = error;
    if (!isFile) {
        job.minStatus = taskletStatusCode(status);
    }
    return job;
}

// One table row: the input is status, error and kind, the rest is expected output. actions needs
// exactly one entry for each face, in the same order, since the two are compared as whole lists.
struct RuleCase {
    std::string name;
    TaskletStatus status;
    QString error;
    RowKind kind;
    std::string faces;                 // button:face, left to right
    std::vector<RowAction> actions;    // of startPause (when shown), remove, locate (when shown)
};

// GoogleTest picks this overload by argument type. Without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.name;
}

// "startPause:task/down_blue_start remove:task/down_blue_delete"
std::string facesOf(const std::vector<transfer_rules::RowButtonFace>& faces)
{
    std::string text;
    for (const auto& face : faces) {
        // The separator goes before each face but the first, so the result has no trailing space
        // and can be compared with the table's text as it is.
        if (!text.empty()) {
            text += ' ';
        }
        const char* button = face.button == RowButton::startPause ? "startPause"
            : face.button == RowButton::remove                   ? "remove"
                                                                 : "locate";
        // A text wins over an icon. A remove button with the text "Skip" becomes "remove:Skip",
        // one without text becomes "remove:task/down_blue_delete".
        text += std::string(button) + ':' + (face.text.isEmpty() ? face.icon : face.text).toStdString();
    }
    return text;
}

class RowRules : public ::testing::TestWithParam<RuleCase> {
protected:
    // The expected "Override" and "Skip" are the English texts, so the language must not depend on
    // which test ran before.
    void SetUp() override { task_test::setLanguage(false); }
};

TEST_P(RowRules, ShowTheirFacesAndActions)
{
    const RuleCase& c = GetParam();
    const JobDetail job = jobOf(c.status, c.error);
    const auto faces = transfer_rules::rowButtons(job, c.kind);
    EXPECT_EQ(facesOf(faces), c.faces);
    std::vector<RowAction> actions;
    for (const auto& face : faces) {
        // Only buttons that are shown are asked for their action. A complete task has no
        // startPause face, so its list is just deleteTask and locate.
        actions.push_back(transfer_rules::actionOf(job, c.kind, face.button));
    }
    EXPECT_EQ(actions, c.actions);
}

const QString targetExists = QStringLiteral("targetExists");

// The icon follows the state, not the press: a running row shows down_blue_start and pauses, a
// paused one shows down_blue_pause and starts. Removing an unfinished task asks first, while an
// unfinished entry stops at once. Complete and cancelled rows lose startPause, gain locate, and
// their remove button deletes.
INSTANTIATE_TEST_SUITE_P(Rows, RowRules,
    ::testing::Values(
        RuleCase {"RunningTask", TaskletStatus::running, {}, RowKind::task,
            "startPause:task/down_blue_start remove:task/down_blue_delete", {RowAction::pause, RowAction::askThenStop}},
        RuleCase {"WaitingEntry", TaskletStatus::waiting, {}, RowKind::subTask,
            "startPause:task/down_blue_start remove:task/down_blue_delete", {RowAction::pause, RowAction::stop}},
        RuleCase {"PausedTask", TaskletStatus::pause, {}, RowKind::task,
            "startPause:task/down_blue_pause remove:task/down_blue_delete", {RowAction::start, RowAction::askThenStop}},
        // A task row offers no replacement: the clash is decided entry by entry.
        RuleCase {"TaskPausedOnAnExistingTarget", TaskletStatus::pause, targetExists, RowKind::task,
            "startPause:task/down_blue_pause remove:task/down_blue_delete", {RowAction::start, RowAction::askThenStop}},
        RuleCase {"EntryPausedOnAnExistingTarget", TaskletStatus::pause, targetExists, RowKind::subTask,
            "startPause:Override remove:Skip", {RowAction::startReplacing, RowAction::stop}},
        RuleCase {"EntryPausedOnAFullDisk", TaskletStatus::pause, QStringLiteral("diskNoSpaceError"), RowKind::subTask,
            "startPause:task/down_blue_pause remove:task/down_blue_delete", {RowAction::start, RowAction::stop}},
        RuleCase {"CompleteTask", TaskletStatus::complete, {}, RowKind::task,
            "remove:task/down_blue_delete locate:task/down_query", {RowAction::deleteTask, RowAction::locate}},
        RuleCase {"CancelledEntry", TaskletStatus::cancel, {}, RowKind::subTask,
            "remove:task/down_blue_delete locate:task/down_query", {RowAction::deleteSubTask, RowAction::locate}}),
    [](const ::testing::TestParamInfo<RuleCase>& param) { return param.param.name; });

TEST(RowRules, ButtonTextsFollowTheLanguage)
{
    // A plain TEST does not use the RowRules class in spite of the shared name, so SetUp does not
    // run here and the language is set by hand.
    task_test::setLanguage(true);
    const auto faces = transfer_rules::rowButtons(jobOf(TaskletStatus::pause, targetExists), RowKind::subTask);
    // Stops the test before faces[0] and faces[1] could read past the end of a shorter list.
    ASSERT_EQ(faces.size(), 2U);
    EXPECT_EQ(faces[0].text, QStringLiteral("覆盖"));
    EXPECT_EQ(faces[1].text, QStringLiteral("跳过"));
    task_test::setLanguage(false);
}

TEST(RowRules, AFolderReadsAsItsLowestStatus)
{
    // For a folder, jobOf fills minStatus as well as rStatus, here both with running.
    const JobDetail folder = jobOf(TaskletStatus::running, {}, false);
    EXPECT_EQ(transfer_rules::actionOf(folder, RowKind::task, RowButton::startPause), RowAction::pause);
    JobDetail withoutMinimum = folder;
    withoutMinimum.minStatus.reset();
    // A folder entry without a lowest status of its own reads as waiting: its button pauses.
    EXPECT_EQ(transfer_rules::actionOf(withoutMinimum, RowKind::subTask, RowButton::startPause), RowAction::pause);
}

TEST(RowRules, LocatePlaceIsTheFolderOfAFileAndTheFolderItself)
{
    JobDetail file;
    file.task.action = JobAction::upload;
    file.task.dst = QStringLiteral("/photos");
    file.job.isFile = true;
    file.job.name = QStringLiteral("trip/a.jpg");
    // The name may hold a path of its own: "/photos" and "trip/a.jpg" join to
    // "/photos/trip/a.jpg", and a file drops its last part.
    EXPECT_EQ(transfer_rules::placeOf(file), QStringLiteral("/photos/trip"));
    JobDetail folder = file;
    folder.job.isFile = false;
    folder.job.name = QStringLiteral("trip");
    // A folder keeps its whole path, so "/photos" and "trip" give the same place as the file
    // inside it.
    EXPECT_EQ(transfer_rules::placeOf(folder), QStringLiteral("/photos/trip"));
    JobDetail top = file;
    // The root is the edge case: dropping "a.jpg" from "/a.jpg" must leave "/", not an empty path.
    top.task.dst = QStringLiteral("/");
    top.job.name = QStringLiteral("a.jpg");
    EXPECT_EQ(transfer_rules::placeOf(top), QStringLiteral("/"));
}

} // namespace

// Shows the task page over a database seeded with running, paused and waiting uploads and a
// folder task with a long name, for a person to look at (an Xvfb screenshot):
//   task_page_demo en|zh_CN <database folder> [seconds]
// The database is a real SQLite file in the given folder. Nothing is sent over the network: the
// device-operation polling is told that nobody is signed in. It closes by itself (default 20 s).
// When NAS_SHOT_DIR names a folder it saves two grabs there and closes: the upload tab
// (task_page_<language>.png) and the folder task opened (task_page_<language>_folder.png).
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/language/qt_translations.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/database/database_worker.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_task/controller/task_file_opt_sdk.h"
#include "nas_task/controller/task_sdk.h"
#include "nas_task/i18n/strings.g.h"
#include "nas_router/router.h"
#include "nas_task/pages/task_page.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QTimer>
#include <QVBoxLayout>

#include <string>

namespace {

// The name does three jobs: it is long enough to strain the page's layout, it is the key by which
// the folder task is found again, and it is the first part of the names of the files inside.
const QString folderName = QStringLiteral(
    "Camera Roll - family holiday in the mountains, summer 2024, the edited selection for printing and sharing");

// One upload to put into the database, with size and done in bytes. A status of 8 means paused and
// is stored in another column than the other values; an empty error means that there is none.
struct Seed {
    const char* name;
    qint64 size;
    qint64 done;
    qint64 speed;
    int status;
    const char* error;
};

// Fills the new database step by step: it logs in a made-up user, creates the single-file uploads,
// then the folder with its files, and last a download. Each step is awaited before the next,
// because the later ones look up rows that the earlier ones wrote.
QCoro::Task<> seed()
{
    SdkUserInfo user;
    user.nasSN = QStringLiteral("DEMO0001");
    user.uname = QStringLiteral("U1000");
    user.username = QStringLiteral("demo");
    user.createTime = QStringLiteral("1700000000");
    user.sessionId = QStringLiteral("demo-session");
    auto login = database().userDao().login(user);
    co_await std::move(login);

    TaskDao& dao = database().dao<TaskDao>();
    // The figures give different progress: the video is at 642 of 1536 MiB, about 42 percent, the
    // picture at 4.5 of 6 MiB, 75 percent, and the music and the notes stand at 25 percent. The
    // scan has not begun. Of the two paused uploads one carries an error and the other none.
    const Seed seeds[] = {
        {"holiday_video_2024.mp4", 1536LL * 1024 * 1024, 642LL * 1024 * 1024, 9LL * 1024 * 1024, 5, ""},
        {"IMG_4032.jpg", 6 * 1024 * 1024, 4718592, 1200 * 1024, 5, ""},
        {"contract_scan.pdf", 2 * 1024 * 1024, 0, 0, 0, ""},
        {"music_collection.flac", 48 * 1024 * 1024, 12 * 1024 * 1024, 0, 8, "diskNoSpaceError"},
        {"notes.txt", 4096, 1024, 0, 8, ""},
    };
    for (const Seed& item : seeds) {
        std::vector<TaskCreate> create {TaskCreate(JobAction::upload, QStringLiteral("/home/photos"),
            DuplicateOperation::override, true, QString::fromUtf8(item.name), item.size, QDir::homePath())};
        auto creating = dao.createTask(std::move(create));
        co_await std::move(creating);
        // The transaction's function holds its own copies of all it uses, so it does not depend on
        // the variables of this loop pass.
        const std::string name = item.name;
        const std::string error = item.error;
        const bool paused = item.status == 8;
        // createTask() is given no progress, so the row is changed afterwards. Exactly one of the
        // two status columns gets the value and the other is set to 0: the music gets i_status 0
        // and m_status 8, the video i_status 5 and m_status 0. The row is found by its name, so
        // the names in the table above must differ.
        auto updating = database().transaction([name, error, paused, item](DatabaseSession& session) {
            return session.custom(SqlCommand {
                R"(UPDATE "job" SET "done" = ?, "speed" = ?, "i_status" = ?, "m_status" = ?, "err_msg" = ? WHERE "name" = ?)",
                {item.done, item.speed, paused ? qint64 {0} : qint64 {item.status}, paused ? qint64 {8} : qint64 {0},
                    QString::fromStdString(error), QString::fromStdString(name)}});
        });
        co_await std::move(updating);
    }
    // The folder differs from the files above in the false flag and the size 0; its files are
    // added to it below.
    std::vector<TaskCreate> folder {TaskCreate(JobAction::upload, QStringLiteral("/home/photos"),
        DuplicateOperation::override, false, folderName, 0, QDir::homePath())};
    auto creating = dao.createTask(std::move(folder));
    co_await std::move(creating);
    // Appending files needs the stored task, so the uploads are read back and the folder is picked
    // out by its name.
    auto finding = dao.getTaskList({JobAction::upload}, {});
    const auto tasks = co_await std::move(finding);
    for (const JobDetail& task : tasks.value()) {
        if (task.name() == folderName) {
            // The files carry the folder's name and a slash before their own, as paths relative to
            // the folder's parent.
            std::vector<JobCompanion> files {JobCompanion::insert(folderName + QStringLiteral("/IMG_0001.jpg"), true, 3'500'000),
                JobCompanion::insert(folderName + QStringLiteral("/IMG_0002.jpg"), true, 4'200'000)};
            auto expanding = dao.appendTask(task, std::move(files));
            co_await std::move(expanding);
        }
    }
    // The first file met a file of its name on the device: its row offers "Override" and "Skip".
    auto clashing = database().transaction([](DatabaseSession& session) {
        // The stored name begins with the long folder name, so the match is on its ending. No
        // other seeded name ends this way, so the second file keeps its state.
        return session.custom(SqlCommand {
            R"(UPDATE "job" SET "m_status" = 8, "err_msg" = 'targetExists' WHERE "name" LIKE '%IMG_0001.jpg')", {}});
    });
    co_await std::move(clashing);
    // For a download the two folders change places: the local one comes first, as the target, and
    // the device's one last.
    std::vector<TaskCreate> download {TaskCreate(JobAction::download, QDir::homePath(), DuplicateOperation::override,
        true, QStringLiteral("report.xlsx"), 30000, QStringLiteral("/home/docs"))};
    auto downloading = dao.createTask(std::move(download));
    co_await std::move(downloading);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    WorkerContext uiWorker(QStringLiteral("main"), true);
    const QStringList args = QCoreApplication::arguments();
    const QString tag = args.size() > 1 ? args.at(1) : QStringLiteral("en");
    const QString folder = args.size() > 2 ? args.at(2) : QDir::tempPath() + QStringLiteral("/task_page_demo");
    const int seconds = args.size() > 3 ? args.at(3).toInt() : 20;

    QtTranslations qtTexts;
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocaleUtils::parse(tag));
    nas_task::LocaleSettings::setLocaleSync(tag == QLatin1String("zh_CN") ? nas_task::AppLocale::zhCn : nas_task::AppLocale::en);

    QDir().mkpath(folder);
    // A database left by an earlier run would still hold its tasks; the seeding would then add a
    // second set, and the updates by name would change both.
    QFile::remove(folder + QStringLiteral("/db.sqlite"));
    DatabaseWorker::setPath(folder + QStringLiteral("/db.sqlite"));
    // Blocks until the seeding has finished, so the page below is built over the complete set of
    // tasks. The path has to be set before this, as seed() is the first to use the database.
    QCoro::waitFor(seed());

    // Declared before the window, so it is destroyed after it: the page in the window is given the
    // registry's address.
    ControllerRegistry registry;
    TaskSdk::registerIn(registry);
    registry.put(std::make_shared<TaskFileOptSdk>([] { return false; }));

    QWidget window;
    window.setWindowTitle(QStringLiteral("task page demo"));
    applyNasTheme(&window, NasPalette::light());
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dialog host is installed before the page is made because the page's context carries a
    // pointer to it.
    DialogHost* dialogs = DialogHost::install(&window);
    auto* page = new TaskPage(PageContext {.router = nullptr, .dialogs = dialogs, .controllers = &registry}, &window);
    layout->addWidget(page);
    window.resize(1250, 720);
    window.show();

    const QString shots = qEnvironmentVariable("NAS_SHOT_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        // The three timers start together, so their times are points on one clock: a grab at 3 s,
        // the folder at 3.5 s, the second grab at 6 s. Animations go off after the first grab, so
        // that the folder page does not have to slide in.
        QTimer::singleShot(3000, &window, [&window, page, shots, tag] {
            window.grab().save(shots + QStringLiteral("/task_page_%1.png").arg(tag));
            page->navigator()->setAnimationsEnabled(false);
        });
        QTimer::singleShot(3500, &window, [page] {
            auto finding = database().dao<TaskDao>().getTaskList({JobAction::upload}, {});
            // The folder's id is given by the database, so the task is looked up by name once
            // more. With the page as context, the answer is dropped if the page is gone by then.
            QCoro::connect(std::move(finding), page, [page](const DbResult<std::vector<JobDetail>>& tasks) {
                for (const JobDetail& task : tasks.value()) {
                    if (task.name() == folderName) {
                        page->openFolder(task.id(), {});
                    }
                }
            });
        });
        QTimer::singleShot(6000, &window, [&window, shots, tag] {
            window.grab().save(shots + QStringLiteral("/task_page_%1_folder.png").arg(tag));
            QCoreApplication::quit();
        });
    } else {
        // The seconds count only without a screenshot folder; with one, the last grab ends the
        // program.
        QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    }
    // The exit code is kept in a variable so that the database worker can be stopped after the
    // event loop and before main() returns.
    const int code = QApplication::exec();
    DatabaseWorker::shutDownForTesting();
    return code;
}

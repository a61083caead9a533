// Shows the task page over a database seeded with running, paused and waiting uploads, for a
// person to look at (an Xvfb screenshot):
//   task_page_demo en|zh_CN <database folder> [seconds]
// The database is a real SQLite file in the given folder. Nothing is sent over the network: the
// device-operation polling is told that nobody is signed in. It closes by itself (default 20 s).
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
#include "nas_task/pages/task_page.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QTimer>
#include <QVBoxLayout>

#include <string>

namespace {

struct Seed {
    const char* name;
    qint64 size;
    qint64 done;
    qint64 speed;
    int status;
    const char* error;
};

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
        const std::string name = item.name;
        const std::string error = item.error;
        const bool paused = item.status == 8;
        auto updating = database().transaction([name, error, paused, item](DatabaseSession& session) {
            return session.custom(SqlCommand {
                R"(UPDATE "job" SET "done" = ?, "speed" = ?, "i_status" = ?, "m_status" = ?, "err_msg" = ? WHERE "name" = ?)",
                {item.done, item.speed, paused ? qint64 {0} : qint64 {item.status}, paused ? qint64 {8} : qint64 {0},
                    QString::fromStdString(error), QString::fromStdString(name)}});
        });
        co_await std::move(updating);
    }
    std::vector<TaskCreate> folder {TaskCreate(JobAction::upload, QStringLiteral("/home/photos"),
        DuplicateOperation::override, false, QStringLiteral("Camera Roll"), 0, QDir::homePath())};
    auto creating = dao.createTask(std::move(folder));
    co_await std::move(creating);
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
    QFile::remove(folder + QStringLiteral("/db.sqlite"));
    DatabaseWorker::setPath(folder + QStringLiteral("/db.sqlite"));
    QCoro::waitFor(seed());

    ControllerRegistry registry;
    TaskSdk::registerIn(registry);
    registry.put(std::make_shared<TaskFileOptSdk>([] { return false; }));

    QWidget window;
    window.setWindowTitle(QStringLiteral("task page demo"));
    applyNasTheme(&window, NasPalette::light());
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    DialogHost* dialogs = DialogHost::install(&window);
    layout->addWidget(new TaskPage(PageContext {.router = nullptr, .dialogs = dialogs, .controllers = &registry}, &window));
    window.resize(1250, 720);
    window.show();

    QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    const int code = QApplication::exec();
    DatabaseWorker::shutDownForTesting();
    return code;
}

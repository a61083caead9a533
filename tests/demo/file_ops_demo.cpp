// The file manager's device-side operations against the fake device, for trying them by hand:
//
//   make fake-device FOLDER=/some/folder        (in one terminal; prints its address)
//   build/sanitize/tests/file_ops_demo [en|zh_CN] [address] [session id] [device serial]
//
// The defaults are those of `make fake-device`: http://127.0.0.1:8080 and its session. A window
// lists a device folder (double-click opens a folder, Up goes back); the buttons copy, move,
// delete, extract (a selected .zip), restore from the recycle bin, make a folder, rename and
// show the details of the selected entries, with the file manager's own dialogs. Every change
// reloads the listing, as the folder views do on the file events.
#include "app/pages/file/file_edits.h"
#include "app/pages/file/file_events.h"
#include "app/pages/file/file_operations.h"
#include "app/pages/file/file_path_rules.h"
#include "app/pages/file/file_sdk.h"
#include "app/pages/file/file_state.h"
#include "app/pages/file/usb_model.h"
#include "app/pages/widgets/file_dialogs/file_dialogs.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/format/file_size.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/library/nas_recycle.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_task/controller/task_file_opt_sdk.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// One window drives the file operations by hand and shows what the device then holds. open() makes
// a new FileState for a folder, and its change signal fills the entry list through showEntries();
// reload() starts coroutines that load that folder and the recycle bin. The buttons turn selected
// rows into entries by looking up the row number in shown_, then call operations_, edits_ or
// dialogs_, and an event on the bus brings the next reload. The loading coroutines can outlast the
// folder or the window they began with, so they check for that after waiting.
class DemoWindow final : public QWidget {
public:
    DemoWindow()
    {
        setWindowTitle(QStringLiteral("file operations demo"));
        resize(1250, 720);
        applyNasTheme(this, NasPalette::light());
        auto* column = new QVBoxLayout(this);
        auto* top = new QHBoxLayout();
        auto* up = new QPushButton(QStringLiteral("Up"), this);
        top->addWidget(up);
        top->addWidget(where_, 1);
        column->addLayout(top);
        auto* lists = new QHBoxLayout();
        entries_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lists->addWidget(entries_, 3);
        auto* binColumn = new QVBoxLayout();
        binColumn->addWidget(new QLabel(QStringLiteral("Recycle bin"), this));
        bin_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        binColumn->addWidget(bin_, 1);
        lists->addLayout(binColumn, 1);
        column->addLayout(lists, 1);
        auto* buttons = new QHBoxLayout();
        // The captions hold a non-ASCII "…", so they are decoded as UTF-8. The window is the
        // context object of the connection, so the handler goes when the window does.
        const auto button = [this, buttons](const char* text, std::function<void()> pressed) {
            auto* made = new QPushButton(QString::fromUtf8(text), this);
            connect(made, &QPushButton::clicked, this, std::move(pressed));
            buttons->addWidget(made);
        };
        // The handlers capture only the window and read operations_, edits_ and dialogs_ at the
        // click. That is why the buttons can be built here, before those members are set further
        // down.
        button("Copy to…", [this] { run(operations_->fileCopy(request())); });
        button("Move to…", [this] { run(operations_->fileMove(request())); });
        button("Delete", [this] {
            FileOperations::RemoveRequest removal;
            removal.paths = selectedPaths();
            removal.needConfirm = true;
            // With nothing selected the click ends here, so no confirmation is asked for an empty
            // removal.
            if (!removal.paths.isEmpty()) {
                run(operations_->fileRemove(removal));
            }
        });
        button("Extract", [this] {
            const QStringList paths = selectedPaths();
            // One archive at a time: with no entry or several selected, the click does nothing.
            // The state passed along is that of the folder open at this moment.
            if (paths.size() == 1) {
                run(edits_->fileUnzip(paths.front(), true, state_.get()));
            }
        });
        button("Restore…", [this] {
            QList<qint64> ids;
            // A bin row's text shows just the name and the former path, so the id is taken from
            // the row's user data, where loadBin() stored it.
            for (const QListWidgetItem* item : bin_->selectedItems()) {
                ids.append(item->data(Qt::UserRole).toLongLong());
            }
            run(edits_->fileRestore(ids));
        });
        button("New folder", [this] { run(makeFolder()); });
        button("Rename", [this] {
            const auto chosen = selectedEntries();
            // A new name fits a single entry, so the click counts only when exactly one is
            // selected.
            if (chosen.size() == 1) {
                edits_->fileRename(chosen.front().absolutePath(), chosen.front().fileName(), chosen.front().isFile());
            }
        });
        button("Details", [this] {
            const auto chosen = selectedEntries();
            if (chosen.size() == 1) {
                dialogs_->showFileDetail(chosen.front());
            }
        });
        button("Refresh", [this] { reload(); });
        column->addLayout(buttons);

        // The order of these steps matters: the dialogs are given the host, the figures and the
        // USB model, and the three objects after them are given the dialogs. Moving a line up
        // would hand over a pointer that is still null.
        host_ = DialogHost::install(this);
        figures_ = std::make_shared<TaskFileOptSdk>([] { return false; });
        usb_ = std::make_shared<UsbModel>();
        FileDialogs::Services services;
        services.host = host_;
        services.figures = figures_;
        services.usbModel = usb_;
        dialogs_ = FileDialogs::create(services);
        sdk_ = std::make_unique<FileSdk>(FileSdk::Services {usb_, dialogs_, nullptr, nullptr, {}});
        operations_ = std::make_unique<FileOperations>(FileOperations::Services {dialogs_, figures_, nullptr, {}});
        edits_ = std::make_unique<FileEdits>(FileEdits::Services {dialogs_, nullptr, {}, {}});

        // path_ is read at each click, so Up starts from the folder open then, not from the one
        // open when the button was connected.
        connect(up, &QPushButton::clicked, this, [this] { open(FilePathRules::parentPath(path_)); });
        connect(entries_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
            // The row number is also the index into shown_, because showEntries() adds one row per
            // entry in the same order. A sorted or filtered list widget would break this lookup.
            const SdkFileItem& entry = shown_.at(entries_->row(item));
            if (!entry.isFile()) {
                open(entry.absolutePath());
            }
        });
        NasEventBus::on([this](const NasEvent& event) {
            // The cast gives null for every other kind of event, so both lists reload on anything
            // but a FileOperationEvent. The handler uses the window, hence the binding to it.
            if (dynamic_cast<const FileOperationEvent*>(&event) == nullptr) {
                reload();
            }
        }).bindTo(*this);
        // This comes last because open() hands sdk_ to the new state and starts loading at once.
        open(QStringLiteral("/"));
    }

private:
    // A QCoro task starts running when it is called, and dropping the task object does not stop
    // it. Both overloads therefore let the work go on by itself, and the bool of the second is not
    // looked at.
    void run(QCoro::Task<> task) { Q_UNUSED(task) }
    void run(QCoro::Task<bool> task) { Q_UNUSED(task) }

    // run() accepts only Task<> and Task<bool>. Awaiting the call here and dropping its result
    // gives a Task<> whatever type folderNew() answers with.
    QCoro::Task<> makeFolder()
    {
        auto making = edits_->folderNew(path_);
        co_await std::move(making);
    }

    // Copy and move share this request. Only the paths are filled in; the other fields keep their
    // defaults.
    FileOperations::Request request() const
    {
        FileOperations::Request made;
        made.paths = selectedPaths();
        return made;
    }
    // Returns copies, so the result stays valid when a reload replaces shown_ while an operation
    // is still running.
    QList<SdkFileItem> selectedEntries() const
    {
        QList<SdkFileItem> chosen;
        for (const QListWidgetItem* item : entries_->selectedItems()) {
            chosen.append(shown_.at(entries_->row(item)));
        }
        return chosen;
    }
    QStringList selectedPaths() const
    {
        QStringList paths;
        for (const SdkFileItem& entry : selectedEntries()) {
            paths.append(entry.absolutePath());
        }
        return paths;
    }

    void open(const QString& path)
    {
        path_ = path;
        where_->setText(path_);
        FileState::Services listing;
        listing.sdk = sdk_.get();
        // Replacing the state destroys the former one together with its connection to
        // showEntries(), so a folder that has been left can no longer fill the list.
        state_ = std::make_unique<FileState>(path_, 30, listing);
        // Connected before reload(), so that changes made during the first load already reach the
        // list.
        connect(&state_->items, &Observable::changed, this, [this] { showEntries(); });
        reload();
    }
    // Neither load waits for the other: the folder and the bin fill in whichever order their
    // answers come.
    void reload()
    {
        run(loadAll());
        run(loadBin());
    }
    // Fetches the first part of the folder and then keeps asking until noMore is set, so the whole
    // folder is listed without any scrolling.
    QCoro::Task<> loadAll()
    {
        const QPointer<DemoWindow> alive(this);
        FileState* state = state_.get();
        auto first = state->reload(0);
        co_await std::move(first);
        // The order of the tests matters. state_ can be read only while the window lives, and the
        // remembered state can be used only while it is still the current one. If another folder
        // was opened meanwhile, the loop ends and the loadAll() started for that folder does the
        // rest.
        while (alive && state == state_.get() && !state->noMore.value()) {
            auto more = state->loadMore();
            co_await std::move(more);
        }
    }
    QCoro::Task<> loadBin()
    {
        const QPointer<DemoWindow> alive(this);
        auto asking = NasRecycle::getAll(0, 200);
        const auto answer = co_await std::move(asking);
        // The window may have been closed during the wait, and bin_ would be gone with it.
        if (!alive) {
            co_return;
        }
        // Cleared only once the answer is here, so the old rows stay visible during the request.
        // The selection in the bin is lost with them.
        bin_->clear();
        for (const SdkRecycleAllItem& item : answer.data.list()) {
            // Giving bin_ as the parent also adds the row to the list. A file a.txt deleted from
            // /docs reads "a.txt  (/docs)".
            auto* row = new QListWidgetItem(item.filename() + QStringLiteral("  (") + item.org_path() + QLatin1Char(')'), bin_);
            row->setData(Qt::UserRole, item.recycle_id());
        }
    }
    void showEntries()
    {
        // The copy and the rows are renewed together, which keeps row n equal to shown_[n] for the
        // selection and the double click.
        shown_ = state_->items.values();
        entries_->clear();
        for (const SdkFileItem& entry : shown_) {
            // A folder "docs" becomes "[+] docs". A file gets four spaces instead, as wide in
            // characters as the mark, and its size at the end.
            entries_->addItem((entry.isFile() ? QStringLiteral("    ") : QStringLiteral("[+] ")) + entry.fileName()
                + (entry.isFile() ? QStringLiteral("   ") + filesize(entry.fileSize()) : QString()));
        }
    }

    // These initializers run before the constructor's body, which can therefore place the three
    // widgets in its layouts straight away.
    QLabel* where_ = new QLabel(this);
    QListWidget* entries_ = new QListWidget(this);
    QListWidget* bin_ = new QListWidget(this);
    DialogHost* host_ = nullptr;
    std::shared_ptr<TaskFileOptSdk> figures_;
    std::shared_ptr<UsbModel> usb_;
    std::shared_ptr<FileDialogs> dialogs_;
    std::unique_ptr<FileSdk> sdk_;
    std::unique_ptr<FileOperations> operations_;
    std::unique_ptr<FileEdits> edits_;
    // Declared after sdk_, so it is destroyed before it: the state was given a plain pointer to
    // that object.
    std::unique_ptr<FileState> state_;
    QList<SdkFileItem> shown_;
    QString path_ = QStringLiteral("/");
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The arguments go by position and a missing one takes its default, so giving the serial means
    // giving the language, address and session too.
    const QString language = args.value(1, QStringLiteral("en"));
    const QString address = args.value(2, QStringLiteral("http://127.0.0.1:8080"));
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocaleUtils::parse(language));

    WorkerContext uiWorker(QStringLiteral("main"), true);
    SdkUserInfo user;
    user.sessionId = args.value(3, QStringLiteral("fake-session-5f2c9a7e41d3"));
    user.nasSN = args.value(4, QStringLiteral("FAKE00000000001"));
    user.uname = QStringLiteral("U1000");
    // The session, the server address and the connectivity are installed before the window is
    // built, because its constructor already opens the root folder and sends requests.
    SessionSource::install(std::make_shared<FixedSessionSource>(user));
    ServerManagerClient::install(std::make_shared<FixedServerManagerClient>(QUrl(address)));
    NetworkConnectivitySource::install(std::make_shared<FixedNetworkConnectivity>(NetworkConnectivity::wifi));

    DemoWindow window;
    window.show();
    return QApplication::exec();
}

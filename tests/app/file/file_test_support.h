#pragma once

// The stage of the file manager's tests: a UI worker with a database file of its own and a
// signed-in user, the fake device on loopback with its clock taken over, the client's manual
// clock, a window with the dialog overlay, the file dialogs over it with their toasts recorded,
// and the interface in English. Time moves only through tick(), which moves the device's clock
// and the client's together.

#include "tests/support/network_test_support.h"

#include "app/pages/file/device_task_watcher.h"
#include "app/pages/file/file_events.h"
#include "app/pages/widgets/file_dialogs/file_dialogs.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/library/nas_task.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_task/controller/task_file_opt_sdk.h"
#include "tests/support/fake_device/zip_archive.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace file_test {

using namespace std::chrono_literals;
using network_test::await;
using Json = nlohmann::ordered_json;

inline void setLanguage(bool chinese)
{
    nas_file_manager::LocaleSettings::setLocaleSync(
        chinese ? nas_file_manager::AppLocale::zhCn : nas_file_manager::AppLocale::en);
}

// A task's detail asked of the device, counting the answers that came back.
inline QCoro::Task<SdkResponse<SdkFormattingInfo>> countedDetail(QString taskId, int* answers)
{
    auto asking = NasTask::getTempTaskDetail(taskId);
    auto answer = co_await std::move(asking);
    ++*answers;
    co_return answer;
}

// Every event of the file operations, in the order fired.
class EventRecorder {
public:
    EventRecorder()
    {
        subscription_ = NasEventBus::on([this](const NasEvent& event) {
            if (dynamic_cast<const FileOperationEvent*>(&event)) {
                names.push_back("FileOperationEvent");
            } else if (const auto* copy = dynamic_cast<const FileCopyEvent*>(&event)) {
                names.push_back("FileCopyEvent");
                targets.push_back(copy->target);
            } else if (const auto* move = dynamic_cast<const FileMoveEvent*>(&event)) {
                names.push_back("FileMoveEvent");
                targets.push_back(move->target);
                sources.push_back(move->sources);
            } else if (const auto* removed = dynamic_cast<const FileRemoveEvent*>(&event)) {
                names.push_back("FileRemoveEvent");
                sources.push_back(removed->sources);
            } else if (const auto* renamed = dynamic_cast<const FileRenameEvent*>(&event)) {
                names.push_back("FileRenameEvent");
                sources.push_back(renamed->sources);
                targets.push_back(renamed->newName);
            } else if (dynamic_cast<const FolderCreateEvent*>(&event)) {
                names.push_back("FolderCreateEvent");
            } else if (dynamic_cast<const FileUnzipEvent*>(&event)) {
                names.push_back("FileUnzipEvent");
            }
        });
    }
    int count(const std::string& name) const
    {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    std::vector<std::string> names;
    std::vector<QString> targets;
    std::vector<QStringList> sources;

private:
    NasEventSubscription subscription_;
};

class FileTest : public network_test::NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        setLanguage(false);
        login(userOf(device.options().sessionId, device.options().serial));
        device.storage().clock().takeOver();
        window = std::make_unique<QWidget>();
        window->resize(1250, 720);
        host = DialogHost::install(window.get());
        window->show();
        figures = std::make_shared<TaskFileOptSdk>([] { return false; }, &clock);
        FileDialogs::Services services;
        services.host = host;
        services.figures = figures;
        services.listing.clock = &clock;
        services.listing.toast = [this](const QString& text, std::chrono::milliseconds) { toasts.push_back(text); };
        services.toast = [this](const QString& text, std::chrono::milliseconds) { toasts.push_back(text); };
        dialogs = FileDialogs::create(services);
        events = std::make_unique<EventRecorder>();
    }

    void TearDown() override
    {
        events.reset();
        dialogs.reset();
        window.reset();
        figures.reset();
        drainEvents();
        setLanguage(false);
        NetworkTest::TearDown();
    }

    static bool waitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10'000); }

    // The detail service of the operations: the device's, counted.
    DeviceTaskWatcher::Detail countingDetail()
    {
        return [this](QString taskId) { return countedDetail(std::move(taskId), &detailAnswers); };
    }

    // One second on both clocks.
    void tick(std::chrono::milliseconds step = 1s)
    {
        device.storage().clock().advance(step);
        clock.advance(step);
    }
    // Lets the device run the steps of its tasks that are left, without the client.
    void settleDevice()
    {
        device.storage().clock().advance(60s);
        const auto held = device.storage().lock();
        device.storage().advance();
    }
    // Ticks until `done` holds, waiting after each tick for the next detail answer (or `done`).
    bool runUntil(const std::function<bool()>& done, int maxTicks = 30)
    {
        for (int ticks = 0; ticks <= maxTicks; ++ticks) {
            drainEvents();
            if (done()) {
                return true;
            }
            const int before = detailAnswers;
            tick();
            waitUntil([&] { return done() || detailAnswers > before; });
        }
        drainEvents();
        return done();
    }

    // A file of the served folder (folders made on the way).
    void put(const QString& devicePath, const QByteArray& bytes = QByteArrayLiteral("x"))
    {
        const QString local = device.rootPath() + devicePath;
        QDir().mkpath(QFileInfo(local).path());
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void makeFolder(const QString& devicePath) { ASSERT_TRUE(QDir().mkpath(device.rootPath() + devicePath)); }
    bool exists(const QString& devicePath) const { return QFileInfo::exists(device.rootPath() + devicePath); }

    std::size_t requestsTo(const std::string& path) const
    {
        std::size_t count = 0;
        for (const RecordedRequest& request : device.requests()) {
            count += request.path == "/orvanas" + path ? 1 : 0;
        }
        return count;
    }
    std::vector<Json> bodiesTo(const std::string& path) const
    {
        std::vector<Json> bodies;
        for (const RecordedRequest& request : device.requests()) {
            if (request.path == "/orvanas" + path) {
                bodies.push_back(request.jsonBody().value_or(Json()));
            }
        }
        return bodies;
    }

    // Clicks a named button of the dialog under `tag`.
    void clickIn(const QString& tag, const QString& name)
    {
        QWidget* content = host->content(tag);
        ASSERT_NE(content, nullptr) << tag.toStdString();
        auto* button = content->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }
    bool isOpen(const QString& tag) const { return host->isOpen(tag); }
    bool toasted(const QString& text) const { return std::find(toasts.begin(), toasts.end(), text) != toasts.end(); }

    const nas_file_manager::Translations& texts() const { return nas_file_manager::t(); }

    std::unique_ptr<QWidget> window;
    DialogHost* host = nullptr;
    std::shared_ptr<TaskFileOptSdk> figures;
    std::shared_ptr<FileDialogs> dialogs;
    std::unique_ptr<EventRecorder> events;
    std::vector<QString> toasts;
    int detailAnswers = 0;
};

// Runs a task to its end on its own, recording that it ended and its value.
template <class T>
struct Started {
    std::shared_ptr<std::optional<T>> result = std::make_shared<std::optional<T>>();
    bool done() const { return result->has_value(); }
    const T& value() const { return **result; }
};

template <class T>
QCoro::Task<> keep(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> into)
{
    T value = co_await std::move(task);
    into->emplace(std::move(value));
}
inline QCoro::Task<> keepVoid(QCoro::Task<> task, std::shared_ptr<std::optional<bool>> into)
{
    co_await std::move(task);
    into->emplace(true);
}

template <class T>
Started<T> start(QCoro::Task<T> task)
{
    Started<T> started;
    auto running = keep<T>(std::move(task), started.result);
    Q_UNUSED(running)
    return started;
}
inline Started<bool> start(QCoro::Task<> task)
{
    Started<bool> started;
    auto running = keepVoid(std::move(task), started.result);
    Q_UNUSED(running)
    return started;
}

} // namespace file_test

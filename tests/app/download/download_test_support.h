/*
 * Gives the download tests one fixture that signs an administrator in against the fake device,
 * adds the download services' routes and records what a DownloadSdk shows or asks. SetUp() leaves
 * the repository and the strategy ready but builds no sdk, so a test calls makeSdk() itself,
 * drives the sdk, and reads the recorded vectors afterwards. Answers to questions have to be
 * queued before the call that asks them. TearDown() takes things apart from the widgets and the
 * sdk down to the device and its routes.
 */
#pragma once

// The offline downloads against a fake device on loopback: the repository fixture (database,
// manual clock, signed-in administrator), the device's "/aria2" and "/hlsvod/merge" services,
// the feature switches, and a DownloadSdk whose toasts, notices, questions and loading box are
// recorded (questions are answered from a queue).

#include "tests/support/shot_window_size.h"
#include "tests/nas_sdk/repository/repository_test_support.h"

#include "app/pages/download/download_sdk.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/util/sp_util.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "tests/support/event_drain.h"
#include "tests/support/fake_device/aria2_endpoints.h"
#include "tests/support/fake_device/m3u8_endpoints.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace download_test {

using namespace repository_test;
using namespace std::chrono_literals;

// The error text of a device code, as it came and normalised through NasError.
inline QString errorText(const QString& code)
{
    return ErrorExtension::getErrorCode(code);
}
inline QString normalisedErrorText(const QString& code)
{
    return ErrorExtension::getErrorCode(nasErrorFrom(code));
}

struct Toast {
    QString text;
    std::chrono::milliseconds time;
};

class DownloadTest : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        // A fatal assertion returns only from the function it stands in, so a failed base set-up
        // has to be noticed here, before the lines below use the device.
        if (HasFatalFailure()) {
            return;
        }
        nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
        // The path is set before getInstance() is awaited, so that the settings go to the
        // fixture's temporary folder.
        SpUtil::setFileForTesting(temporary.filePath(QStringLiteral("config/sp.conf")));
        ASSERT_NE(await(SpUtil::getInstance()), nullptr);
        device.setEventsFlowWhileStopping(true);
        aria2.emplace(device);
        m3u8.emplace(device);
        await(NasEndpoints::load());
        signIn(administrator());
        strategy = worker->instances().put(std::make_shared<StrategyModel>());
    }

    void TearDown() override
    {
        window.reset();
        sdk.reset();
        registry.clear();
        drainEvents();
        // The routes go after the device has stopped: a late request finds no dangling route.
        device.stop();
        aria2.reset();
        m3u8.reset();
        SpUtil::unloadForTesting();
        RepositoryTest::TearDown();
    }

    SdkUserInfo administrator() const { return userOf(device.options().sessionId, device.options().serial); }

    // Starts the repository on the first call and reuses it on later ones. On a second call
    // isLogin() may hold already, so a test that signs in a changed user also waits for the
    // property it changed.
    void signIn(const SdkUserInfo& user)
    {
        login(user);
        if (repository == nullptr) {
            startRepository();
        }
        ASSERT_TRUE(waitUntil([this] { return repository->isLogin(); }));
    }

    // The callbacks capture this fixture, so the sdk must not be used after it. A notice and a
    // question are each stored as "title|content".
    DownloadSdk::Services services()
    {
        DownloadSdk::Services made;
        made.users = repository;
        made.strategy = strategy;
        made.clock = &clock;
        made.toast = [this](const QString& text, std::chrono::milliseconds time) { toasts.push_back({text, time}); };
        made.notice = [this](const QString& title, const QString& content) { notices.push_back(title + QLatin1Char('|') + content); };
        // Title and content are taken by value, so the coroutine's frame owns them. With an empty
        // queue the answer is nullopt, which is neither yes nor no.
        made.confirm = [this](QString title, QString content) -> QCoro::Task<std::optional<bool>> {
            questions.push_back(title + QLatin1Char('|') + content);
            std::optional<bool> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            co_return answer;
        };
        // A nullopt is recorded as "-", so a box that is shown and then taken away leaves its text
        // followed by "-".
        made.loading = [this](std::optional<QString> text) { loadings.push_back(text.value_or(QStringLiteral("-"))); };
        made.deviceHosts = [] { return QStringList {QStringLiteral("192.168.1.20"), QStringLiteral("nas.local")}; };
        return made;
    }

    std::shared_ptr<DownloadSdk> makeSdk()
    {
        sdk = std::make_shared<DownloadSdk>(services());
        return sdk;
    }

    // A window holding the dialog overlay, for the dialogs and pages.
    QWidget& openWindow(QSize size = shotWindowSize(QSize(1500, 900)))
    {
        // A second call destroys the former window, so a `dialogs` pointer copied before it must
        // not be used any more.
        window = std::make_unique<QWidget>();
        window->resize(size);
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
        dialogs = DialogHost::install(window.get());
        return *window;
    }

    std::vector<QString> toastTexts() const
    {
        std::vector<QString> texts;
        for (const Toast& toast : toasts) {
            texts.push_back(toast.text);
        }
        return texts;
    }
    bool toasted(const QString& text) const
    {
        const auto texts = toastTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // Compares the whole path, so a request to a longer path below it is not counted.
    std::size_t requestsTo(const std::string& path) const
    {
        std::size_t count = 0;
        for (const RecordedRequest& request : device.requests()) {
            count += request.path == path ? 1 : 0;
        }
        return count;
    }
    std::vector<RecordedRequest> requestsOf(const std::string& path) const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : device.requests()) {
            if (request.path == path) {
                found.push_back(request);
            }
        }
        return found;
    }

    // Lets the event loop run until nothing is on its way (answers come over real sockets).
    void settle()
    {
        // Five rounds of about 5 ms each, a fixed time and not a proof that nothing is pending; a
        // test that depends on one certain answer also uses waitUntil().
        for (int round = 0; round < 5; ++round) {
            QTest::qWait(5);
            drainEvents();
        }
    }

    static const nas_file_manager::Translations& texts() { return nas_file_manager::t(); }

    // Optional, so that the routes can be made once the device is there and dropped at a chosen
    // point in TearDown().
    std::optional<Aria2Endpoints> aria2;
    std::optional<M3u8Endpoints> m3u8;
    std::shared_ptr<StrategyModel> strategy;
    std::shared_ptr<DownloadSdk> sdk;
    ControllerRegistry registry;
    std::unique_ptr<QWidget> window;
    // Null until openWindow() is called.
    DialogHost* dialogs = nullptr;
    std::vector<Toast> toasts;
    std::vector<QString> notices;
    std::vector<QString> questions;
    // Taken from the front, one for each question.
    std::deque<std::optional<bool>> answers;
    std::vector<QString> loadings;
};

} // namespace download_test

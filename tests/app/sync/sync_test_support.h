#pragma once

// The stage of the sync page's tests: a signed-in user in a database file of its own, its user
// repository, the fake device on loopback with its clock taken over and the client's manual
// clock, and prompts that answer as a test scripts them and record what the flows showed. Time
// moves only through tick(), which moves both clocks.

#include "tests/support/network_test_support.h"
#include "tests/support/event_drain.h"

#include "app/pages/sync/sync_prompts.h"
#include "app/pages/sync/sync_sdk.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/model/disk_repository.h"
#include "nas_sdk/repository/user_repository.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace sync_test {

using namespace std::chrono_literals;
using network_test::await;
using Json = nlohmann::ordered_json;

inline const std::string localApi = "/orvanas/verysync/rest/localapi";

// The folder chooser, the questions and the loading box as a test scripts them.
class ScriptedPrompts final : public SyncPrompts {
public:
    QCoro::Task<std::optional<QString>> chooseFolder(QString titleKey) override
    {
        chooserTitles.append(titleKey);
        std::optional<QString> answer;
        if (!folders.empty()) {
            answer = folders.front();
            folders.pop_front();
        }
        co_return answer;
    }
    QCoro::Task<std::optional<bool>> confirm(QString title, QString content) override
    {
        questions.append(content);
        Q_UNUSED(title);
        std::optional<bool> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }
    void notify(QString title, QString content) override { notices.append(title + QStringLiteral(": ") + content); }
    void showLoading(QString message) override
    {
        loadingOpen = true;
        ++loadingShown;
        loadingText = message;
    }
    void closeLoading() override { loadingOpen = false; }
    void closePasteKey() override { ++pasteClosed; }
    void toast(QString text) override { toasts.append(text); }

    std::deque<std::optional<QString>> folders;
    std::deque<std::optional<bool>> answers;
    QStringList chooserTitles;
    QStringList questions;
    QStringList notices;
    QStringList toasts;
    QString loadingText;
    bool loadingOpen = false;
    int loadingShown = 0;
    int pasteClosed = 0;
};

class SyncTest : public network_test::NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
        login(userOf(device.options().sessionId, device.options().serial));
        device.storage().clock().takeOver();
        users = std::make_shared<UserRepository>();
        await(users->init());
        prompts = std::make_shared<ScriptedPrompts>();
        QDir(device.rootPath()).mkpath(QStringLiteral("Photos"));
        QDir(device.rootPath()).mkpath(QStringLiteral("Inbox"));
    }

    void TearDown() override
    {
        prompts.reset();
        users.reset();
        drainEvents();
        NetworkTest::TearDown();
    }

    static bool waitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10'000); }

    void tick(std::chrono::milliseconds step)
    {
        device.storage().clock().advance(step);
        clock.advance(step);
    }

    // A controller on the test's clock, with its disk list loaded.
    std::unique_ptr<SyncSdk> makeSdk()
    {
        auto disks = std::make_shared<DiskRepository>();
        await(disks->getDiskList());
        return std::make_unique<SyncSdk>(SyncSdk::Services {users, std::move(disks), &clock});
    }

    // The signed-in user with this verysync_status.
    void setSyncStatus(const QString& status)
    {
        std::optional<SdkUserInfo> user = users->userInfo();
        ASSERT_TRUE(user.has_value());
        user->verySyncStatus = status;
        users->setUserInfo(user);
    }

    // A folder of the user's space as the fake device holds it, this device first in its peers.
    FakeSyncService::Folder folderOf(const std::string& id, const QString& userPath, Json summary = Json::object())
    {
        FakeSyncService::Folder folder;
        folder.id = id;
        folder.path = device.sync().devicePathOf(userPath, 0);
        folder.readOnlySecret = "RO-" + id;
        folder.readWriteSecret = "RW-" + id;
        folder.peers.push_back({FakeSyncService::selfDeviceId, "this", true});
        folder.summary = summary.empty() ? Json {{"state", "idle"}, {"localBytes", 10}, {"globalBytes", 10}} : summary;
        return folder;
    }

    std::size_t requestsTo(const std::string& path, const std::string& method = "GET") const
    {
        std::size_t count = 0;
        for (const RecordedRequest& request : device.requests()) {
            if (request.path == localApi + path && request.method == method) {
                ++count;
            }
        }
        return count;
    }

    std::shared_ptr<UserRepository> users;
    std::shared_ptr<ScriptedPrompts> prompts;
};

} // namespace sync_test

#pragma once

// The account area against the fake device and the fake cloud on loopback: the home window's
// fixture (window with the routes and the overlay, the device's status, the manual clock, a real
// database file) with the device's account endpoints, the cloud's verification codes noted where
// the device reads them, recording sign-in services for the controllers, and helpers that read
// the toasts, the requests the device saw and the current rows of the database file.

#include "tests/app/home/home_test_support.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/login/login_sdk.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_core/util/sp_util.h"
#include "tests/support/fake_device/account_endpoints.h"
#include "tests/support/fake_device/cloud_endpoints.h"
#include "tests/support/fake_device/sent_codes.h"

#include <QLabel>
#include <QMouseEvent>

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mine_test {

using namespace home_test;
using Json = nlohmann::ordered_json;

// The rows of a database file marked current, read on a connection of its own (from any thread).
inline int currentRowsIn(const QString& databasePath)
{
    const QByteArray path = databasePath.toUtf8();
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(path.constData(), &connection, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(connection);
        return -1;
    }
    sqlite3_busy_timeout(connection, 5000);
    sqlite3_stmt* statement = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(connection, "SELECT COUNT(*) FROM user WHERE current", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW) {
        count = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(connection);
    return count;
}

class MineTest : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        codes = std::make_shared<SentCodes>();
        cloudApi.emplace(*portal);
        cloudApi->setSentCodes(codes);
        accounts.emplace(device, codes);
        setLoginMode(AccountSignInController::loginModePhone);
    }

    void TearDown() override
    {
        waitIdle();
        window.reset();
        drainEvents();
        controllers.clear();
        accounts.reset();
        cloudApi.reset();
        HomeTest::TearDown();
    }

    static void setLoginMode(int mode) { SpUtil::putInt(AccountSignInController::loginModeKey, mode); }

    // The controllers' services, their toasts recorded.
    LoginSdk::Services services()
    {
        LoginSdk::Services made;
        made.users = repository;
        made.keyStore = keyStore;
        made.toast = [this](const QString& text, std::chrono::milliseconds) { loginToasts.push_back(text); };
        return made;
    }

    // Signs in as the device's user with these record entries (also served by "/user/getInfo").
    void signInWith(const Json& entries)
    {
        device.setUserRecordEntries(entries);
        const SdkUserInfo user = SdkUserInfo::fromJson(device.userRecord());
        signInAsDeviceUser(user);
        // A second sign-in keeps the session: wait for the record itself.
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<SdkUserInfo> held = repository->userInfo();
            return held && held->phone == user.phone && held->email == user.email && held->username == user.username
                && held->nickName == user.nickName && held->phoneName == user.phoneName;
        }));
    }

    // A code the cloud sent to `account`, as after a code request.
    void codeSentTo(const std::string& account) const { codes->record(account, SentCodes::defaultCode); }

    std::vector<RecordedRequest> requestsTo(const std::string& path) const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : device.requests()) {
            if (request.path == path) {
                found.push_back(request);
            }
        }
        return found;
    }
    std::vector<RecordedRequest> portalRequests(const std::string& path) const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : portal->requests()) {
            if (request.path == path) {
                found.push_back(request);
            }
        }
        return found;
    }
    std::optional<Json> lastBody(const std::string& path) const
    {
        const auto found = requestsTo(path);
        return found.empty() ? std::nullopt : found.back().jsonBody();
    }

    // The queued toasts shown from now on, each waited out on the manual clock.
    std::vector<QString> shownToasts()
    {
        std::vector<QString> texts;
        ToastLayer* layer = DialogHost::instance() != nullptr ? DialogHost::instance()->toasts() : nullptr;
        for (int round = 0; layer != nullptr && round < 20; ++round) {
            drainEvents();
            const QLabel* current = layer->current();
            if (current == nullptr) {
                if (layer->waiting() == 0) {
                    break;
                }
                clock.advance(ToastLayer::gap);
                continue;
            }
            texts.push_back(current->text());
            clock.advance(std::chrono::seconds(3));
            clock.advance(ToastLayer::gap);
        }
        return texts;
    }

    int currentRows() const { return currentRowsIn(DatabaseWorker::path()); }

    static void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
            Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
        drainEvents();
    }

    std::shared_ptr<SentCodes> codes;
    std::optional<CloudEndpoints> cloudApi;
    std::optional<AccountEndpoints> accounts;
    std::vector<QString> loginToasts;
};

} // namespace mine_test

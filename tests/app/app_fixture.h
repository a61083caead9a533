#pragma once

// The fixture of the application's tests: the network fixture (the fake device, portal and cloud
// service on loopback, a real database file, the manual clock) with a memory key store holding
// the terminal id, the preferences in the test's folder, the English texts, and the worker's user
// repository as the start-up makes it. signInAsDeviceUser() is the one way a test starts signed in.

#include "tests/support/network_test_support.h"

#include "nas_core/util/sp_util.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/storage/memory_secure_key_store.h"

#include <QCoreApplication>
#include <QTest>

#include <functional>
#include <memory>

namespace app_test {

using namespace network_test;

class AppFixture : public NetworkTest {
protected:
    static inline const QString terminalId = QStringLiteral("7b2d1e4f-0c3a-4e5b-9f61-0242ac120011");

    void SetUp() override
    {
        NetworkTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
        keyStore = useMemoryKeyStore(terminalId);
        SpUtil::setFileForTesting(temporary.filePath(QStringLiteral("config/sp.conf")));
        ASSERT_NE(await(SpUtil::getInstance()), nullptr);
    }

    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (repository) {
            repository->resetTimer();
        }
        repository.reset();
        SpUtil::unloadForTesting();
        NetworkTest::TearDown();
    }

    // Makes, fills and registers the worker's repository, as the start-up does.
    void startRepository()
    {
        auto made = std::make_shared<UserRepository>();
        await(made->init());
        repository = worker->instances().put(made);
    }

    // The fake device's own user: its session and serial, the administrator.
    SdkUserInfo deviceUser() const { return userOf(device.options().sessionId, device.options().serial); }

    // Stores `user` as the signed-in row, starts the repository when it is not yet, and waits
    // until the repository holds that user.
    void signInAsDeviceUser(const SdkUserInfo& user)
    {
        login(user);
        if (!repository) {
            startRepository();
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return repository->isLogin() && repository->sid() == user.sessionId && repository->sn() == user.nasSN; },
            10'000));
    }
    void signInAsDeviceUser() { signInAsDeviceUser(deviceUser()); }

    static bool waitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10'000); }

    std::shared_ptr<MemorySecureKeyStore> keyStore;
    std::shared_ptr<UserRepository> repository;
};

} // namespace app_test

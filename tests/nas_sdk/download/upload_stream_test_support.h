#pragma once

// The upload stream's tests: a signed-in user of the fake device, an upload manager on the
// test's worker aimed at the device's upload stream, and helpers that run the event loop until
// the sockets have done their part.

#include "nas_sdk/download/service/upload_manager.h"
#include "tests/support/network_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace upload_test {

// Handles events until `done` holds; fails the test when it never does (the loopback peer is
// real, so this waits for I/O, never for a time).
inline bool runUntil(const std::function<bool()>& done)
{
    QDeadlineTimer safety(std::chrono::seconds(20));
    while (!done()) {
        if (safety.hasExpired()) {
            ADD_FAILURE() << "the awaited state never came";
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// The outcome of one upload: nothing for success, else the error.
struct Outcome {
    bool finished = false;
    std::exception_ptr error;
};

inline std::shared_ptr<Outcome> follow(const Cancelable<void>& upload)
{
    auto outcome = std::make_shared<Outcome>();
    [](Cancelable<void> running, std::shared_ptr<Outcome> target) -> QCoro::Task<> {
        try {
            co_await running;
        } catch (...) {
            target->error = std::current_exception();
        }
        target->finished = true;
    }(upload, outcome);
    return outcome;
}

template <class E>
std::optional<E> errorAs(const Outcome& outcome)
{
    if (!outcome.error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(outcome.error);
    } catch (const E& error) {
        return error;
    } catch (...) {
        return std::nullopt;
    }
}

class UploadStreamTest : public network_test::NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        login(userOf(device.options().sessionId, device.options().serial));
        ASSERT_TRUE(local.isValid());
    }

    void TearDown() override
    {
        manager.reset();
        drainEvents();
        NetworkTest::TearDown();
    }

    // A manager aimed at `target`'s upload stream (the test's device by default).
    UploadManager& makeManager(UploadStreamSettings settings = {}, Upload::AssetResolver resolver = {},
        FakeDevice* target = nullptr)
    {
        manager = std::make_unique<UploadManager>([this](const UploadStreamMessage& message) { messages.push_back(message); },
            settings, std::move(resolver));
        manager->onServerAddress(QUrl((target ? target : &device)->uploadStreamUrl()));
        return *manager;
    }

    QString localFile(const QString& name, const QByteArray& content) const
    {
        const QString path = local.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // A file of `size` bytes with a repeating pattern.
    QString patternFile(const QString& name, qint64 size) const
    {
        const QString path = local.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray block(1 << 20, '\0');
        for (int i = 0; i < block.size(); ++i) {
            block[i] = static_cast<char>(i * 31 + 7);
        }
        for (qint64 left = size; left > 0; left -= block.size()) {
            file.write(block.constData(), std::min<qint64>(left, block.size()));
        }
        return path;
    }

    QByteArray deviceFile(const QString& devicePath) const
    {
        QFile file(device.rootPath() + devicePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::vector<qint64> confirmedIds() const
    {
        std::vector<qint64> ids;
        for (const UploadStreamMessage& message : messages) {
            if (const auto* confirmed = std::get_if<CompleteSubTasksMessage>(&message)) {
                ids.insert(ids.end(), confirmed->ids.begin(), confirmed->ids.end());
            }
        }
        return ids;
    }

    bool confirmed(qint64 id) const
    {
        const std::vector<qint64> ids = confirmedIds();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    QTemporaryDir local;
    std::unique_ptr<UploadManager> manager;
    std::vector<UploadStreamMessage> messages;
};

} // namespace upload_test

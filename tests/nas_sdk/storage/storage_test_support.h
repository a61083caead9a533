#pragma once

#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/storage/local_storage_state.h"
#include "nas_sdk/storage/settings_store.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

namespace storage_test {

// Runs the awaitable to its end on the calling thread's event loop and gives its result (which
// need not be default-constructible, unlike QCoro::waitFor's).
template <class T, class Awaitable>
T awaitResult(Awaitable awaitable)
{
    std::optional<T> result;
    QCoro::waitFor([](Awaitable running, std::optional<T>& target) -> QCoro::Task<void> {
        target.emplace(co_await std::move(running));
    }(std::move(awaitable), result));
    return std::move(*result);
}

template <class T>
T await(QCoro::Task<T> task)
{
    return awaitResult<T>(std::move(task));
}

template <class T>
T await(QFuture<T> future)
{
    return awaitResult<T>(std::move(future));
}

// The permission bits of a path as the usual octal number (0600, 0755 ...).
inline int modeOf(const QString& path)
{
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    const auto bit = [&](QFileDevice::Permission flag, int value) { return permissions.testFlag(flag) ? value : 0; };
    return bit(QFile::ReadOwner, 0400) | bit(QFile::WriteOwner, 0200) | bit(QFile::ExeOwner, 0100)
         | bit(QFile::ReadGroup, 040) | bit(QFile::WriteGroup, 020) | bit(QFile::ExeGroup, 010)
         | bit(QFile::ReadOther, 04) | bit(QFile::WriteOther, 02) | bit(QFile::ExeOther, 01);
}

inline void writeBytes(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test runs in a worker of its own (fresh per-worker state: settings handle, object store
// holders, log) with a temporary folder for its files and logs.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        LogImpl::setRootForTesting(temporary.filePath(QStringLiteral("logs")));
        worker.emplace(QStringLiteral("storage-test"), false);
    }
    void TearDown() override
    {
        endWorker();
        LogImpl::setRootForTesting(runLogRoot().path());
    }

    QString path(const QString& name) const { return temporary.filePath(name); }
    QString settingsPath() const { return path(QStringLiteral("config/settings.conf")); }

    // Makes LocalStorage of this worker open the given settings file; counts the openings.
    void useSettingsFile(const QString& filePath)
    {
        worker->instances().put(std::make_shared<LocalStorageState>([this, filePath] {
            ++openings;
            return SettingsStore::open(filePath);
        }));
    }

    // Ends the test's worker, which writes out what it logged.
    void endWorker() { worker.reset(); }

    // Everything logged into the test's log folder.
    QByteArray loggedText() const
    {
        QByteArray text;
        QDirIterator files(temporary.filePath(QStringLiteral("logs")), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            text += readBytes(files.next());
        }
        return text;
    }

    static QTemporaryDir& runLogRoot()
    {
        static QTemporaryDir dir;
        return dir;
    }

    QTemporaryDir temporary;
    std::optional<WorkerContext> worker;
    std::atomic_int openings = 0;
};

} // namespace storage_test

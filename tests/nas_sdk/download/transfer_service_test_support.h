#pragma once

// The transfer services' tests: a signed-in user of the fake device, the services on workers
// of their own aimed at the device (its API and its upload stream), a real database file shared
// with the test's worker, and shortened waits. The test writes tasks as the pages do and reads
// the rows the services write.

#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/download/service/transfer_services.h"
#include "nas_sdk/download/transfer_tuning.h"
#include "tests/nas_sdk/download/upload_stream_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace transfer_test {

using network_test::await;
using upload_test::runUntil;

class TransferServiceTest : public network_test::NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        login(userOf(device.options().sessionId, device.options().serial));
        ASSERT_TRUE(local.isValid());
        const QUrl address(device.baseUrl());
        ServerManagerClient::setDefaultFactory(
            [address]() -> std::shared_ptr<ServerManagerClient> { return std::make_shared<FixedServerManagerClient>(address); });
        TransferTuning tuning;
        tuning.resumeThreshold = threshold;
        tuning.existRetry = std::chrono::milliseconds(40);
        tuning.lengthRetryFirst = std::chrono::milliseconds(20);
        tuning.lengthRetryMax = std::chrono::milliseconds(80);
        tuning.folderRetry = std::chrono::milliseconds(40);
        tuning.uploadStreamOrigin = QUrl(device.uploadStreamUrl());
        TransferTuning::install(tuning);
    }

    void TearDown() override
    {
        // Each service ends on its worker, letting its last passes and the job table's queued
        // writes finish there first.
        uploads.reset();
        downloads.reset();
        uploadFolders.reset();
        downloadFolders.reset();
        drainEvents();
        TransferTuning::install(std::nullopt);
        ServerManagerClient::setDefaultFactory({});
        NetworkTest::TearDown();
    }

    // The compressed resume threshold of the tests (the product's is 6 MiB).
    static constexpr qint64 threshold = 6 * 1024;

    template <class Service>
    void start(std::optional<Service>& service)
    {
        service.emplace();
        QFuture<void> started = service->initialize();
        ASSERT_TRUE(runUntil([&started] { return started.isFinished(); }));
    }

    TaskDao& tasks() { return database().dao<TaskDao>(); }

    // Writes a task with its root job as a page does and gives the job's id.
    qint64 createJob(const TaskCreate& request)
    {
        const auto created = await(tasks().createTask({request}));
        EXPECT_TRUE(created.ok()) << (created.ok() ? "" : created.error().toString().toStdString());
        const auto list = await(tasks().getTaskList({}, {}));
        EXPECT_TRUE(list.ok());
        qint64 newest = 0;
        for (const JobDetail& job : list.value()) {
            if (job.name() == request.name) {
                newest = std::max(newest, job.id());
            }
        }
        EXPECT_NE(newest, 0);
        return newest;
    }

    JobDetail job(qint64 id)
    {
        const auto found = await(tasks().getJobById(id));
        EXPECT_TRUE(found.ok() && found.value().has_value());
        return found.ok() && found.value() ? *found.value() : JobDetail {};
    }

    bool reaches(qint64 id, TaskletStatus status)
    {
        return runUntil([&] { return job(id).job.rStatus == status; });
    }

    // A local file of `size` bytes with a pattern that tells offsets apart.
    static QByteArray pattern(qint64 size, char seed = 0)
    {
        QByteArray bytes(size, '\0');
        for (qint64 i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>((i * 131 + seed) % 251);
        }
        return bytes;
    }

    static void writeFile(const QString& path, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString devicePath(const QString& path) const { return device.rootPath() + path; }

    std::size_t requestsTo(const std::string& pathStart) const
    {
        std::size_t count = 0;
        for (const RecordedRequest& request : device.requests()) {
            count += request.path.rfind(pathStart, 0) == 0 ? 1 : 0;
        }
        return count;
    }

    QTemporaryDir local;
    std::optional<UploadService> uploads;
    std::optional<DownloadService> downloads;
    std::optional<UploadFolderService> uploadFolders;
    std::optional<DownloadFolderService> downloadFolders;
};

} // namespace transfer_test

/*
 * Lets a test describe one photo in separate places: addAsset() writes the local file and the
 * library entry, addRow() the database row, and deviceFile() the copy on the device. A test can
 * leave any of them out to get a missing source or a missing copy. The asset's name ties them
 * together, as it serves as id, title, local file name and, by default, the last part of the
 * destination. Database helpers wait for their result, so a test can call them in plain order
 * before it starts an executor and polls with runUntil().
 */
#pragma once

// The photo backup's tests: a signed-in user of the fake device with a backup folder, backup
// switched on, an in-memory photo library, the device's existence check on loopback, and
// readers of the backup rows.

#include "nas_sdk/database/backup_dao.h"
#include "nas_sdk/database/database_session.h"
#include "nas_sdk/database/schema_tables.h"
#include "nas_sdk/database/sql_command.h"
#include "nas_sdk/database/sqlite_statement.h"
#include "nas_sdk/photo_library/memory_photo_library.h"
#include "tests/nas_sdk/download/upload_stream_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace backup_test {

using network_test::await;
using upload_test::runUntil;

inline constexpr qint64 MiB = 1024 * 1024;
// Has no trailing slash, so whoever appends a name adds the slash first.
inline const QString dcimDir = QStringLiteral("/DCIM/U1000");

class BackupTest : public network_test::NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        // A failed ASSERT in the base SetUp() only returns from that function. Without this check
        // the code below would go on with a device or database that may not be ready.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(local.isValid());
        SdkUserInfo user = userOf(device.options().sessionId, device.options().serial);
        // Filled in before login(), which is given the complete user.
        user.dcimDir = dcimDir;
        login(user);
        // Comes after the login, because setConfig() changes the row of the current user.
        setConfig(Schema::configBackupOn);
        addExistenceCheck();
        library = std::make_shared<MemoryPhotoLibrary>();
    }

    void TearDown() override
    {
        // Queued events are handled while the database and the device still exist, before the base
        // takes them down.
        drainEvents();
        NetworkTest::TearDown();
    }

    // Replaces the whole value instead of adding to it, so the caller passes every switch that is
    // to stay on; 0 turns all of them off.
    void setConfig(qint64 bits)
    {
        const auto written = await(database().transaction([bits](DatabaseSession& session) {
            UserCompanion values;
            values.config = bits;
            return session.updateRows(values, R"("current" = 1)", {});
        }));
        ASSERT_TRUE(written.ok());
    }

    // "/fs/fileListExist": 1 for each device file that exists and is not listed as partial; the
    // first `incompleteAnswers` answers hold no entries.
    void addExistenceCheck()
    {
        device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/fs/fileListExist")),
            [this](const DeviceRequest& request) {
                nlohmann::ordered_json infoM = nlohmann::ordered_json::object();
                const auto body = request.request.jsonBody();
                // Such an answer is still a success with an empty "infoM". The caller can tell it
                // from "not there" only by the missing entries.
                if (incompleteAnswers > 0) {
                    --incompleteAnswers;
                } else if (body && body->contains("fileL")) {
                    for (const auto& path : (*body)["fileL"]) {
                        const std::string text = path.get<std::string>();
                        // A path that does not resolve inside the device's folder counts as not
                        // there and gets 0, so every path asked about has an entry. The key is the
                        // path exactly as it was sent.
                        const auto resolved = device.folder().resolve(text);
                        const bool there = resolved && QFileInfo(resolved->localPath).isFile()
                            && !partial.contains(QString::fromStdString(text));
                        infoM[text] = there ? 1 : 0;
                    }
                }
                return DeviceEnvelope::success({{"infoM", infoM}});
            });
    }

    // A device file of `size` bytes (sparse).
    void deviceFile(const QString& devicePath, qint64 size)
    {
        // The device path starts with a slash and is simply appended to the root. Missing folders
        // are created, and an existing file is emptied before it gets its new length.
        const QString path = device.rootPath() + devicePath;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    }

    // Gives an empty array for a missing file as well as for an empty one, so compare with content
    // that is not empty.
    QByteArray deviceContent(const QString& devicePath) const
    {
        QFile file(device.rootPath() + devicePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A picture (and its video) of the library, with local files of the given contents.
    PhotoAsset addAsset(const QString& name, const QByteArray& content, const QByteArray& video = {})
    {
        PhotoAsset asset;
        asset.id = name;
        asset.title = name;
        asset.file = local.filePath(name);
        QFile file(asset.file);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        if (!video.isEmpty()) {
            asset.liveVideo = local.filePath(name + QStringLiteral(".mov"));
            QFile videoFile(asset.liveVideo);
            EXPECT_TRUE(videoFile.open(QIODevice::WriteOnly));
            videoFile.write(video);
            // Set only when a video is given, so an asset without one remains an ordinary photo.
            asset.subtype = PhotoAsset::subtypeLivePhoto;
        }
        // Counts the picture alone: "live picture" gives 12, whatever the length of its video.
        asset.size = content.size();
        asset.createTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
        // Comes last, when the record is complete, since a library being watched can pass the
        // change on to a scan.
        library->put(asset);
        return asset;
    }

    // Gives 0 when nobody is signed in or the read fails.
    qint64 userId()
    {
        const auto user = await(database().userDao().getUserInfo());
        return user.ok() && user.value() ? user.value()->id : 0;
    }

    // Inserts a waiting row; gives its id.
    qint64 addRow(const QString& assetId, qint64 size, bool live = false, std::optional<QString> dst = std::nullopt)
    {
        // The size is stored as given and not compared with any asset, and a row needs no asset at
        // all. The id is found again through the asset id, so each asset id should be used once
        // per test.
        BackupDao& backups = database().dao<BackupDao>();
        const QString path = dst.value_or(dcimDir + QLatin1Char('/') + assetId);
        EXPECT_TRUE(await(backups.appendTask({BackupCompanion::insert(userId(), assetId, live, path, size)})).ok());
        return rowOf(assetId).id;
    }

    // Ordered by id, so that tests can address rows by position and find the newest at the back.
    std::vector<BackupData> rows()
    {
        const auto read = await(database().read([](DatabaseSession& session) {
            return session.selectRecords<BackupData>(SqlCommand {R"(SELECT * FROM "backup" ORDER BY "id")", {}});
        }));
        EXPECT_TRUE(read.ok());
        return read.ok() ? read.value() : std::vector<BackupData> {};
    }

    // Reads the table anew on each call, so the result is a snapshot that does not follow later
    // changes. A missing row fails the test but lets it continue with a default record.
    BackupData rowOf(const QString& assetId)
    {
        for (const BackupData& row : rows()) {
            if (row.assetId == assetId) {
                return row;
            }
        }
        ADD_FAILURE() << "no row for " << assetId.toStdString();
        return {};
    }

    // The stored status code of a row (records read prepared, sent and sendFailed as waiting).
    qint64 statusCode(qint64 id)
    {
        // The code starts at -1 and keeps that value when no row has this id; a failed read gives
        // -1 too.
        const auto read = await(database().read([id](DatabaseSession& session) -> DbResult<qint64> {
            qint64 code = -1;
            auto selected = session.select(SqlCommand {R"(SELECT "status" FROM "backup" WHERE "id" = ?)", {id}},
                [&code](const SqliteStatement& row) -> DbResult<void> {
                    code = row.columnInt64(0);
                    return {};
                });
            if (!selected) {
                return std::move(selected).error();
            }
            return code;
        }));
        return read.ok() ? read.value() : -1;
    }

    // Counts requests, not paths: one request that asks about 21 files adds 1, and an answer
    // without entries counts like any other.
    std::size_t existenceChecks() const
    {
        std::size_t count = 0;
        for (const RecordedRequest& request : device.requests()) {
            count += request.path == FakeDevice::apiPath("/fs/fileListExist") ? 1 : 0;
        }
        return count;
    }

    QTemporaryDir local;
    std::shared_ptr<MemoryPhotoLibrary> library;
    // Device paths, written as the backup asks for them, that get 0 although the file exists: a
    // copy still being written.
    QSet<QString> partial;
    // Set by the test and counted down by the route's handler, hence atomic.
    std::atomic<int> incompleteAnswers {0};
};

// A loopback server that accepts connections and never reads from them: an upload to it stays
// in flight until it is cancelled.
class StalledServer {
public:
    bool listen()
    {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // By default the socket would keep reading everything into memory. With a limit of
                // one byte it stops, the connection's buffers fill up and the sender has to wait.
                socket->setReadBufferSize(1);
                socket->setParent(&server_);
            }
        });
        // Port 0 lets the system pick a free one, so url() is useful only after this call.
        return server_.listen(QHostAddress::LocalHost, 0);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }

private:
    QTcpServer server_;
};

} // namespace backup_test

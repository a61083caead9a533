#pragma once

// The stage of the timeline's tests: a signed-in user of the fake device on loopback, whose
// "/Photos" folder the tests fill, the interface in English, the toasts recorded.

#include "tests/support/network_test_support.h"

#include "app/pages/photo/remote_repository.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "tests/support/fake_device/photo_index_endpoints.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <string>
#include <vector>

namespace photo_test {

using network_test::await;
using Json = nlohmann::ordered_json;

class PhotoTest : public network_test::NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
        login(userOf(device.options().sessionId, device.options().serial));
        endpoints = std::make_unique<PhotoIndexEndpoints>(device);
    }

    // A file below "/Photos" (its first folder names the phone), last changed at `time`.
    void putPhoto(const QString& inside, const QDateTime& time, const QByteArray& bytes = QByteArrayLiteral("x"))
    {
        const QString local = device.rootPath() + PhotoIndexEndpoints::photoFolder + inside;
        QDir().mkpath(QFileInfo(local).path());
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.flush(); // before the time: a later write would change it again
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    static QDateTime at(int day, int hour) { return QDateTime(QDate(2026, 5, day), QTime(hour, 0)); }

    std::shared_ptr<RemoteRepository> makeRepository()
    {
        RemoteRepository::Services services;
        services.toast = [this](const QString& text) { toasts.push_back(text); };
        return std::make_shared<RemoteRepository>(std::move(services));
    }

    // The index requests, in order.
    std::vector<RecordedRequest> indexRequests() const
    {
        std::vector<RecordedRequest> asked;
        for (const RecordedRequest& request : device.requests()) {
            if (request.path == "/orvanas/dcim/getAlbumSlimAll") {
                asked.push_back(request);
            }
        }
        return asked;
    }

    static QStringList pathsOf(const QList<SdkPhotoRemote>& photos)
    {
        QStringList paths;
        for (const SdkPhotoRemote& photo : photos) {
            paths.append(photo.absolutePath());
        }
        return paths;
    }

    std::unique_ptr<PhotoIndexEndpoints> endpoints;
    std::vector<QString> toasts;
};

} // namespace photo_test

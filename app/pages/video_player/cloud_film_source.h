#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <memory>

// Where a film of the 139 cloud drive plays from: the address the device gives for the cloud
// file. An interface, so that the media library's cloud pages can bring their own recovery.
class CloudFilmSource {
public:
    struct Answer {
        enum class Kind {
            address,      // `url` plays the film
            noAddress,    // the device answered without an address
            loginExpired, // the cloud sign-in has expired ("INVALID_THIRD_PARTY_ACCESS", "MSG_PAN_NEED_LOGIN")
            failed,       // any other failure
        };
        Kind kind = Kind::failed;
        QUrl url;
    };

    CloudFilmSource() = default;
    CloudFilmSource(const CloudFilmSource&) = delete;
    CloudFilmSource& operator=(const CloudFilmSource&) = delete;
    virtual ~CloudFilmSource() = default;

    virtual QCoro::Task<Answer> address(QString fsId) = 0;

    // The device's answer (NasCloud::getFileInfo).
    static std::shared_ptr<CloudFilmSource> device();
};

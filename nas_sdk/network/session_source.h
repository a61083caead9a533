#pragma once

#include "nas_sdk/struct/sdk_user_info.h"
#include "nas_sdk/util/result.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Where the shared HTTP client finds the signed-in user (whose session goes with every device
// request) and how it signs that user out on this computer. The HTTP layer keeps no records of
// its own: the layer that stores the users implements this and installs it at start-up. Every
// worker has one source (SessionSource::current()); without one installed, a FixedSessionSource
// with nobody signed in serves.
class SessionSource {
public:
    // The signed-in user, or none.
    using CurrentUser = std::optional<SdkUserInfo>;

    SessionSource() = default;
    SessionSource(const SessionSource&) = delete;
    SessionSource& operator=(const SessionSource&) = delete;
    virtual ~SessionSource() = default;

    // The signed-in user's record; the reason as text when the record cannot be read.
    virtual QCoro::Task<Result<CurrentUser, QString>> currentUser() = 0;
    // Marks the signed-in user signed out on this computer; the reason as text when that failed.
    virtual QCoro::Task<Result<void, QString>> signOut() = 0;

    using Factory = std::function<std::shared_ptr<SessionSource>()>;

    // The calling worker's source: the installed one, else one made by the default factory, else
    // a FixedSessionSource with nobody signed in.
    static std::shared_ptr<SessionSource> current();
    // Makes `source` the calling worker's source.
    static void install(std::shared_ptr<SessionSource> source);
    // The factory of the sources of workers that have none installed; process-wide. An empty
    // factory restores the fixed source.
    static void setDefaultFactory(Factory factory);
};

// A source that holds the user it is given; signing out forgets it (and is counted).
class FixedSessionSource final : public SessionSource {
public:
    explicit FixedSessionSource(CurrentUser user = std::nullopt);

    void setUser(CurrentUser user) { user_ = std::move(user); }
    // How many sign-outs were asked for.
    int signOutCount() const { return signOutCount_; }

    QCoro::Task<Result<CurrentUser, QString>> currentUser() override;
    QCoro::Task<Result<void, QString>> signOut() override;

private:
    CurrentUser user_;
    int signOutCount_ = 0;
};

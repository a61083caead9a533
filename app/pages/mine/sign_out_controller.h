#pragma once

#include <QCoro/QCoroTask>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class UserRepository;

// Where a sign-out ends.
struct SignOutOutcome {
    bool done = false; // false: another sign-out was already under way, nothing was done
    QString route;     // the route that replaces every other: "/login"
};
Q_DECLARE_METATYPE(SignOutOutcome)

// The one sign-out of the account pages (the account menu's "Log out", the "Login again" after a
// change of phone number or e-mail): in this order, each step over before the next, the push
// channel closed, the app-centre state reset, the music stopped, the stored cookies emptied and
// the user signed out (the stored rows first, then the device). It cannot fail from the user's
// side: an unreachable device still ends signed out locally. UI thread only.
class SignOutController : public QObject {
    Q_OBJECT

public:
    static inline const QString loginRoute = QStringLiteral("/login");

    enum class Step { pushChannel, appCentre, music, cookies, signOut };
    Q_ENUM(Step)

    // What the sign-out stops; tests hand in their own. An empty step is skipped.
    struct Services {
        std::shared_ptr<UserRepository> users;
        std::function<void()> closePushChannel;
        std::function<void()> resetAppCentre;
        // The music player's stop (its list cleared, the player kept).
        std::function<QCoro::Task<>()> stopMusic;
    };
    // The worker's repository and push channel, the program's app centre and music player.
    static Services defaultServices();

    explicit SignOutController(Services services, QObject* parent = nullptr);

    QCoro::Task<SignOutOutcome> signOut();
    bool isRunning() const { return running_; }

Q_SIGNALS:
    // Before each step.
    void stepStarted(SignOutController::Step step);
    void finished(const SignOutOutcome& outcome);

private:
    Services services_;
    bool running_ = false;
};

/*
 * Asks the session's screen saver to hold off and later lets it go, using the cookie from the
 * Inhibit answer as the handle for UnInhibit. Since that answer arrives later through the event
 * loop, a release may come before it; releaseWanted_ then carries the wish to the answer's
 * handler, which gives the cookie back at once instead of storing it.
 */
#include "host/platform/dbus_screen_saver_inhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>

namespace {
const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
} // namespace

DbusScreenSaverInhibitor::DbusScreenSaverInhibitor() = default;

DbusScreenSaverInhibitor::~DbusScreenSaverInhibitor()
{
    if (cookie_) {
        unInhibit(*cookie_);
    }
}

void DbusScreenSaverInhibitor::inhibit()
{
    releaseWanted_ = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qInfo("wake lock: no desktop session bus; the display may sleep");
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Inhibit"));
    call << QStringLiteral("TarveloObrix") << QStringLiteral("Keeping the display awake");
    // The watcher is a child of this object, which is also the connection's context, so the
    // handler cannot run after destruction.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<quint32> reply = *done;
        if (reply.isError()) {
            qInfo() << "wake lock: the screen saver refused:" << reply.error().message();
            return;
        }
        if (releaseWanted_) {
            unInhibit(reply.value());
            return;
        }
        cookie_ = reply.value();
    });
}

void DbusScreenSaverInhibitor::release()
{
    if (!cookie_) {
        releaseWanted_ = true;
        return;
    }
    unInhibit(*cookie_);
    cookie_.reset();
}

void DbusScreenSaverInhibitor::unInhibit(quint32 cookie)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("UnInhibit"));
    call << cookie;
    // Nothing waits for this answer, so the destructor can send the call too.
    QDBusConnection::sessionBus().asyncCall(call);
}

/*
 * Finds an installed player and starts it, detached, with the stream address, and builds the link
 * to copy. program does the search that programName and open both rely on, so the name shown and
 * the program started follow the same rule; the search runs anew on each call. Each Services
 * function that is set replaces one default.
 */
#include "app/pages/video_player/external_player.h"

#include "app/util/portal_host.h"

#include "nas_core/shell/regexp_util.h"
#include "nas_core/util/sp_util.h"
#include "nas_sdk/log/log.h"
#include "nas_video_player/mpv/mpv_log_text.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace ExternalPlayer {

QString program(const Services& services)
{
    const auto find = [&services](const QString& name) {
        return services.findProgram ? services.findProgram(name) : QStandardPaths::findExecutable(name);
    };
    const QString configured = services.configured ? services.configured() : SpUtil::getString(programKey);
    if (!configured.trimmed().isEmpty()) {
        // A configured program that is not found is only logged, and the search goes on with
        // knownPrograms in their listed order.
        const QString found = find(configured.trimmed());
        if (!found.isEmpty()) {
            return found;
        }
        Log::i(QStringLiteral("ExternalPlayer: the configured program is not there"));
    }
    for (const QString& name : knownPrograms) {
        const QString found = find(name);
        if (!found.isEmpty()) {
            return found;
        }
    }
    return {};
}

QString programName(const Services& services)
{
    return QFileInfo(program(services)).fileName();
}

bool open(const QUrl& address, const Services& services)
{
    const QString path = program(services);
    if (path.isEmpty() || !address.isValid() || address.isEmpty()) {
        Log::i(QStringLiteral("ExternalPlayer: no program or no address"));
        return false;
    }
    // Fully encoded, so spaces and other special characters stay percent-encoded in the single
    // argument.
    const QStringList arguments {address.toString(QUrl::FullyEncoded)};
    const bool started = services.start ? services.start(path, arguments) : QProcess::startDetached(path, arguments);
    Log::i(QStringLiteral("ExternalPlayer: %1 %2 %3")
               .arg(QFileInfo(path).fileName(), MpvLogText::redacted(address.toString()),
                   started ? QStringLiteral("started") : QStringLiteral("did not start")));
    return started;
}

QString shareableLink(const QString& address, const QString& host)
{
    // Without a portal host there is nothing to put in, so the address is returned unchanged.
    return host.isEmpty() ? address : RegexpUtil::replaceHttpIp(address, host);
}

QString portalHost()
{
    return cloudPortalHost();
}

} // namespace ExternalPlayer

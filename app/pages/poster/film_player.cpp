/*
 * Opens films in the player window on the page's overlay and adds to the window's services a
 * callback that opens the cloud storage dialog there. open() passes its services through
 * services() before handing them on.
 */
#include "app/pages/poster/film_player.h"

#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_dialogs.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_sdk.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/controller_registry.h"
#include "nas_sdk/log/log.h"

#include <QPointer>

namespace FilmPlayer {

PlayerWindow::Services services(const PageContext& context, PlayerWindow::Services base)
{
    // Copies the context's members, since the callback runs after the reference may have ended.
    // The QPointer turns null with the overlay, and a late call then only logs.
    base.openCloudSource = [router = context.router, host = QPointer<DialogHost>(context.dialogs),
                               controllers = context.controllers] {
        if (host == nullptr || controllers == nullptr) {
            Log::i(QStringLiteral("FilmPlayer: no overlay or registry for the cloud source dialog"));
            return;
        }
        const PageContext where {router, host.data(), controllers};
        PosterMobileCloudDialogs::openAddStorageCloud(where, PosterMobileCloudSdk::findOrRegister(*controllers));
    };
    return base;
}

MediaKitPlayerPage* open(const PageContext& context, PlayerSdk& list, int index, QList<PlayerEntry> films,
    PlayerWindow::Services base)
{
    if (context.dialogs == nullptr) {
        return nullptr;
    }
    return PlayerWindow::openFilm(*context.dialogs, list, index, std::move(films), services(context, std::move(base)));
}

} // namespace FilmPlayer

/*
 * Connects the scheme's link signal to the sign-in hub from a function-local static's initialiser,
 * so repeated calls do not connect again and deliver a link twice.
 */
#include "app/pages/cloud/cloud_scheme_links.h"

#include "app/platform/url_scheme.h"
#include "nas_cloud_drive/cloud_sign_in_hub.h"

#include <QObject>
#include <QUrl>

void CloudSchemeLinks::wireApplicationHub()
{
    static const bool wired = [] {
        QObject::connect(&UrlScheme::instance(), &UrlScheme::linkReceived, &CloudSignInHub::instance(),
            [](const QUrl& link) { CloudSignInHub::instance().deliver(link); });
        return true;
    }();
    (void)wired;
}

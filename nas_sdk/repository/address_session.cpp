/*
 * Copies the registered repository's session id and serial, encoded for a query. A value already
 * built does not follow a later sign-in or sign-out.
 */
#include "nas_sdk/repository/address_session.h"

#include "nas_sdk/repository/user_repository.h"

#include <QUrl>

AddressSession AddressSession::current()
{
    const std::shared_ptr<UserRepository> repository = UserRepository::instance();
    if (!repository) {
        return {};
    }
    return AddressSession {encoded(repository->sid()), encoded(repository->sn())};
}

QString AddressSession::encoded(QStringView value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value.toString()));
}

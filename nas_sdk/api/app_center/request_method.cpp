/*
 * Picks the HTTP verb and the log text for a request method; a value other than post counts as
 * get.
 */
#include "nas_sdk/api/app_center/request_method.h"

QByteArray httpMethodOf(RequestMethod method)
{
    return method == RequestMethod::post ? QByteArrayLiteral("POST") : QByteArrayLiteral("GET");
}

QString toString(RequestMethod method)
{
    return method == RequestMethod::post ? QStringLiteral("RequestMethod.post") : QStringLiteral("RequestMethod.get");
}

#pragma once

#include <QString>
#include <QUrl>

// What the address of a document's page in the device's office suite is made of.
struct OfficeDocumentParts {
    QUrl base;             // the device's direct address (scheme, host, port)
    QString webRemoteAddr; // the device's own address as its user record reports it
    QString filePath;
    QString sid;
    QString nas;
    bool domestic = false;
    QString owner;         // uname of the document's owner
    QString currentUname;  // uname of the signed-in user
};

// "/onlyoffice.html" on the device with the query filePath, sid, nas, lang, uname and mode, in
// this order, each value encoded as one query value. A device reached over https is asked over
// https; only a web_remote_addr on the local network may carry the session over plain http.
QUrl officeDocumentUrl(const OfficeDocumentParts& parts);

// True for a loopback, private or link-local host (IPv4 or IPv6).
bool isLocalNetworkHost(const QString& host);

#pragma once

#include <QString>
#include <QStringView>

// The session that file, stream and avatar addresses carry in their query, because the image
// views and players that fetch them send no header of their own: `sid` and `nas` of the
// registered UserRepository at the moment of building, both empty while nobody is signed in
// (or no repository is registered). Each value is percent-encoded, so that one holding "&", "#"
// or "=" stays a single query value. Such addresses hold the session: log them only through
// Redaction::redactText.
struct AddressSession {
    QString sid;
    QString nas;

    static AddressSession current();

    // The value with every character but the unreserved ones (letters, digits, "-._~")
    // percent-encoded.
    static QString encoded(QStringView value);
};

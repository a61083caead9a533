#pragma once

#include <QString>

// What a stream address needs besides the item: the device origin in use and the signed-in
// session. Plain values, so that a demo or a test can name its own.
struct StreamSession {
    QString origin; // "http://127.0.0.1:8080", no trailing "/"
    QString uname;  // the signed-in user
    QString sid;
    QString nas;    // the device serial

    // The server manager's origin (or the default one) and the registered UserRepository's
    // session; empty session values while nobody is signed in.
    static StreamSession current();
};

#pragma once

#include <QString>

// Checks of what users type, and the rewrite of device stream addresses. The checks show their
// own toast when they answer false.
struct RegexpUtil {
    // A new password: 6 to 16 characters on one line, with at least one ASCII digit and one
    // ASCII letter.
    static inline const QString passWordReg = QStringLiteral(R"(^(?=.*\d)(?=.*[a-zA-Z]).{6,16}$)");

    // True when `password` is acceptable as a new password.
    static bool passWordCheck(const QString& password);
    // The same rule without a toast.
    static bool matchesPassWordReg(const QString& password);

    // Four decimal parts 0..255 joined by dots, without leading zeros, and nothing else.
    static bool isValidIPv4(const QString& text);

    // Every "http://<dotted quad>/" whose quad is an IPv4 address becomes "https://<host>/";
    // everything else stays as it is.
    static QString replaceHttpIp(const QString& text, const QString& host);
};

// True when `phone` is a valid number of the two-letter region; shows a toast otherwise. Logs
// the verdict only, never the number.
bool phoneCheck(const QString& phone, const QString& regionCode);

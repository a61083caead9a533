#pragma once

#include <QRegularExpression>
#include <QSize>
#include <QString>

// The size of a test's window: the smallest the program allows, or NAS_SHOT_SIZE ("1920x1080")
// when screenshots are taken at another size.
inline QSize shotWindowSize(QSize fallback = QSize(1250, 720))
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)x(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(qEnvironmentVariable("NAS_SHOT_SIZE"));
    if (!match.hasMatch()) {
        return fallback;
    }
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

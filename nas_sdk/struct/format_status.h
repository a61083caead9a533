#pragma once

#include <QString>
#include <QStringView>

// The stage of a device operation task, as its `action` status word names it.
enum class FormatStatus {
    verifying,
    formatting,
    disksIniting,
    finished,
    downloading,
    upgrading,
    rebooting,
    buildDNES,
    reStartWaiting,
    copying,
    moving,
    unknown,
};

// The value's name: "verifying", "formatting" ... "unknown".
QString toString(FormatStatus status);

// The value of a status word, compared exactly (letter case counts): "Verifying" is verifying,
// "Reloading" is rebooting as well as "Rebooting"; any other text is unknown.
FormatStatus formatStatusFrom(QStringView word);

#pragma once

#include <QList>
#include <QString>

namespace nas_file_manager {
class Translations;
}

// The disk sleep menu's values and texts.
namespace disk_sleep {

// The value that means the disks never sleep.
inline constexpr qint64 never = 255;
// The held value before any unit status arrived.
inline constexpr qint64 unknown = -1;

// The menu's items in order: their ids and the minutes they send.
struct Item {
    QString id;
    qint64 value = never;
};
const QList<Item>& items();
// The minutes an item id sends: 10, 30, 60, or 255 for any other id.
qint64 itemValue(const QString& id);
// "30 minutes", "Never sleep".
QString menuTitle(const QString& id, const nas_file_manager::Translations& texts);
// The button's text for the held value: minutes for any positive value but 255 (an unoffered
// value shows its minutes too), "Never sleep" for 255, "--" while nothing is known.
QString sleepText(qint64 held, const nas_file_manager::Translations& texts);

} // namespace disk_sleep

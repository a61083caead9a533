/*
 * Maps menu ids to minutes and minutes to display text, with one value reserved for never
 * sleeping.
 */
#include "app/pages/setting/disk/disk_sleep_rules.h"

#include "nas_file_manager/i18n/strings.g.h"

namespace disk_sleep {

const QList<Item>& items()
{
    // The ids are lookup keys compared exactly by itemValue; the text shown comes from menuTitle
    // in the current translation.
    static const QList<Item> table {{QStringLiteral("10分钟"), 10}, {QStringLiteral("30分钟"), 30},
        {QStringLiteral("60分钟"), 60}, {QStringLiteral("永不休眠"), never}};
    return table;
}

qint64 itemValue(const QString& id)
{
    for (const Item& item : items()) {
        if (item.id == id) {
            return item.value;
        }
    }
    return never;
}

QString menuTitle(const QString& id, const nas_file_manager::Translations& texts)
{
    const qint64 value = itemValue(id);
    return value == never ? texts.mine().neverSleep() : texts.mine().minutes({.minutes = value});
}

QString sleepText(qint64 held, const nas_file_manager::Translations& texts)
{
    if (held == never) {
        return texts.mine().neverSleep();
    }
    // Tested after never, so only negative values end here; 0 goes on and shows as minutes.
    if (held < 0) {
        return QStringLiteral("--");
    }
    return texts.mine().minutes({.minutes = held});
}

} // namespace disk_sleep

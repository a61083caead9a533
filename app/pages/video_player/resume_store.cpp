/*
 * Keeps the resume seconds in a hash and mirrors each change into one settings entry per key. The
 * first read, write or size call fills the hash from the settings; after that, reads are answered
 * from memory. Each stored value carries a growing order number, which lets write find the key
 * written longest ago, even after a restart.
 */
#include "app/pages/video_player/resume_store.h"

#include "nas_core/util/sp_util.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace {

// Each entry's text: "<seconds> <order>".
QString entryText(int seconds, qint64 order)
{
    return QString::number(seconds) + QLatin1Char(' ') + QString::number(order);
}

} // namespace

ResumeStore::ResumeStore(QSettings* settings)
    : settings_(settings)
{
}

std::shared_ptr<ResumeStore> ResumeStore::shared()
{
    static std::shared_ptr<ResumeStore> store;
    QSettings* settings = SpUtil::settings();
    // A store is tied to one settings object. When SpUtil returns another one, as after a first
    // call made before the settings were loaded, a new store replaces this one, while holders of
    // the old pointer keep the old store.
    if (store == nullptr || store->settings_ != settings) {
        store = std::make_shared<ResumeStore>(settings);
    }
    return store;
}

QString ResumeStore::filmKey(const QString& serial, const QString& absolutePath)
{
    return serial + QLatin1Char('_') + absolutePath;
}

QString ResumeStore::encodedKey(const QString& key)
{
    // Settings keys treat "/" as a group separator: the key is kept as one encoded name.
    return QString::fromLatin1(QUrl::toPercentEncoding(key));
}

void ResumeStore::load() const
{
    if (loaded_ || settings_ == nullptr) {
        return;
    }
    loaded_ = true;
    settings_->beginGroup(group);
    for (const QString& name : settings_->childKeys()) {
        const QStringList parts = settings_->value(name).toString().split(QLatin1Char(' '));
        // A missing second part converts as an empty text and fails, so "90" is skipped, while "90
        // 7" gives 90 seconds with order 7 and raises nextOrder_ to at least 8.
        bool secondsRead = false;
        bool orderRead = false;
        const int seconds = parts.value(0).toInt(&secondsRead);
        const qint64 order = parts.value(1).toLongLong(&orderRead);
        if (secondsRead && orderRead) {
            index_.insert(name, Stored {seconds, order});
            nextOrder_ = std::max(nextOrder_, order + 1);
        }
    }
    settings_->endGroup();
}

std::optional<int> ResumeStore::read(const QString& key) const
{
    load();
    const auto found = index_.constFind(encodedKey(key));
    if (found == index_.constEnd()) {
        return std::nullopt;
    }
    return found->seconds;
}

bool ResumeStore::write(const QString& key, int seconds)
{
    if (settings_ == nullptr) {
        return false;
    }
    load();
    const QString name = encodedKey(key);
    const auto found = index_.constFind(name);
    // The order is not renewed for an equal value, so the key keeps its age for the eviction.
    if (found != index_.constEnd() && found->seconds == seconds) {
        return false;
    }
    const Stored stored {seconds, nextOrder_++};
    index_.insert(name, stored);
    settings_->setValue(group + QLatin1Char('/') + name, entryText(stored.seconds, stored.order));
    if (index_.size() > capacity) {
        dropOldest();
    }
    return true;
}

void ResumeStore::dropOldest()
{
    // Needs a non-empty index, because the iterator is dereferenced unchecked; write calls this
    // just after an insert.
    auto oldest = index_.constBegin();
    for (auto entry = index_.constBegin(); entry != index_.constEnd(); ++entry) {
        if (entry->order < oldest->order) {
            oldest = entry;
        }
    }
    // The setting is removed first: the iterator that names it is no longer valid once the hash
    // entry is gone.
    settings_->remove(group + QLatin1Char('/') + oldest.key());
    index_.remove(oldest.key());
}

qsizetype ResumeStore::size() const
{
    load();
    return index_.size();
}

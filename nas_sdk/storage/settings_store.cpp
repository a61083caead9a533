#include "nas_sdk/storage/settings_store.h"

#include "nas_sdk/storage/owner_only_paths.h"

#include <QFileInfo>
#include <QStandardPaths>

StorageResult<std::unique_ptr<SettingsStore>> SettingsStore::open(const QString& filePath)
{
    if (filePath.isEmpty()) {
        return StorageError(QStringLiteral("no settings file path"));
    }
    const QFileInfo info(filePath);
    if (auto folder = OwnerOnlyPaths::ensureFolder(info.absolutePath()); !folder) {
        return std::move(folder).error();
    }
    // QSettings replaces the file atomically and keeps an existing file's permissions, so the
    // file is created owner-only before QSettings ever writes it.
    if (auto file = OwnerOnlyPaths::ensureFile(info.absoluteFilePath()); !file) {
        return std::move(file).error();
    }
    std::unique_ptr<SettingsStore> store(new SettingsStore(info.absoluteFilePath()));
    if (store->settings_.status() != QSettings::NoError) {
        return StorageError(QStringLiteral("cannot read the settings file: ") + store->filePath_);
    }
    return store;
}

QString SettingsStore::defaultFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/settings.conf");
}

SettingsStore::SettingsStore(const QString& filePath)
    : filePath_(filePath)
    , settings_(filePath, QSettings::IniFormat)
{
}

SettingsStore::~SettingsStore() = default;

std::optional<QString> SettingsStore::readText(const QString& key) const
{
    const QVariant value = settings_.value(key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString();
}

bool SettingsStore::writeText(const QString& key, const QString& text)
{
    // First what other handles wrote meanwhile (with nothing pending here, this only reads): a
    // text already stored is not written again, since every write waits for the disk.
    settings_.sync();
    const QVariant stored = settings_.value(key);
    if (stored.isValid() && stored.toString() == text) {
        return settings_.status() == QSettings::NoError;
    }
    settings_.setValue(key, text);
    settings_.sync();
    return settings_.status() == QSettings::NoError;
}

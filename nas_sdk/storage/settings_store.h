#pragma once

#include "nas_sdk/storage/storage_result.h"

#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

// The per-user key-value settings file of the application: one QSettings over an INI file in
// the user's configuration folder. It holds session cookies, so the file and its folder are
// kept readable by their owner only (0600 / 0700).
//
// Each worker opens its own instance (QSettings objects are reentrant, not shared between
// threads); instances on the same file see each other's writes after sync. The typed settings
// of the UI kit open the same file through defaultFilePath() and settings().
class SettingsStore {
public:
    // Opens the settings file at `filePath`, creating it and its folder owner-only when missing
    // and tightening them when they exist. The folder is the file's own folder: it should belong
    // to this application.
    static StorageResult<std::unique_ptr<SettingsStore>> open(const QString& filePath);
    // The user's settings file: "settings.conf" in the application's configuration folder.
    static QString defaultFilePath();

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    ~SettingsStore();

    const QString& filePath() const { return filePath_; }

    // The text stored under `key`, or nothing when the key is absent.
    std::optional<QString> readText(const QString& key) const;
    // Stores `text` under `key` and writes the file at once; false when writing failed. A text
    // equal to the one stored (as the file holds it now) leaves the file untouched.
    bool writeText(const QString& key, const QString& text);

    // The QSettings behind the store, for the typed settings that share its file.
    QSettings& settings() { return settings_; }

private:
    explicit SettingsStore(const QString& filePath);

    QString filePath_;
    QSettings settings_;
};

#pragma once

#include <QString>

#include <optional>

class QSettings;
class SettingsStore;

namespace nas_i18n {

// The settings key of the chosen locale's tag ("en" or "zh_CN").
inline constexpr char kLanguageKey[] = "language";

// Where the chosen language is kept between runs. The language pickers store the tag after
// applying it; the start-up reads it back before the application is shown.
class SavedLanguage {
public:
    virtual ~SavedLanguage() = default;
    virtual std::optional<QString> read() const = 0;
    virtual bool write(const QString& tag) = 0;

protected:
    SavedLanguage() = default;
    SavedLanguage(const SavedLanguage&) = default;
    SavedLanguage& operator=(const SavedLanguage&) = default;
};

// The "language" key of a QSettings (the UI kit's settings store is one).
class QSettingsLanguage final : public SavedLanguage {
public:
    explicit QSettingsLanguage(QSettings& settings)
        : settings_(settings)
    {
    }
    std::optional<QString> read() const override;
    bool write(const QString& tag) override;

private:
    QSettings& settings_;
};

// The "language" key of the device library's settings file.
class SettingsStoreLanguage final : public SavedLanguage {
public:
    explicit SettingsStoreLanguage(SettingsStore& store)
        : store_(store)
    {
    }
    std::optional<QString> read() const override;
    bool write(const QString& tag) override;

private:
    SettingsStore& store_;
};

} // namespace nas_i18n

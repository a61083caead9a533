#pragma once

#include <QHash>
#include <QPointer>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

// The local resume seconds of the players, kept between runs in the settings file: a video's
// absolute path (device files) or the device serial + "_" + the path (films) to a whole second.
// Only the newest `capacity` keys are kept, by the time of their last write; a write of the value
// already stored changes nothing, so the many position events of a second write once. Without a
// settings file (the store not loaded yet) nothing is read or written. Used on the UI thread.
class ResumeStore {
public:
    static constexpr qsizetype capacity = 1000;
    static inline const QString group = QStringLiteral("videoResume");

    // Over `settings` (null: nothing is kept).
    explicit ResumeStore(QSettings* settings);

    // The store over the program's settings file (SpUtil), once it is loaded.
    static std::shared_ptr<ResumeStore> shared();

    std::optional<int> read(const QString& key) const;
    // True when the value was written (it differed from the stored one).
    bool write(const QString& key, int seconds);
    qsizetype size() const;

    // The film's key: "<serial>_<absolute path>".
    static QString filmKey(const QString& serial, const QString& absolutePath);

private:
    struct Stored {
        int seconds = 0;
        qint64 order = 0; // higher is newer
    };

    void load() const;
    void dropOldest();
    static QString encodedKey(const QString& key);

    QPointer<QSettings> settings_;
    mutable bool loaded_ = false;
    mutable QHash<QString, Stored> index_; // by encoded key
    mutable qint64 nextOrder_ = 1;
};

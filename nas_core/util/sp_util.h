#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

class QSettings;

// The settings store of the screens: small typed values kept between runs in a QSettings file
// in the user's configuration folder. Until getInstance() has loaded the store, reads give their
// defaults and writes are dropped. Used on the UI thread.
class SpUtil {
public:
    SpUtil(const SpUtil&) = delete;
    SpUtil& operator=(const SpUtil&) = delete;
    ~SpUtil();

    // The one instance; the first call loads the store, later calls return at once.
    static QCoro::Task<SpUtil*> getInstance();
    // The instance when loaded, else null.
    static SpUtil* instanceIfLoaded();

    static QString getString(const QString& key);
    static bool putString(const QString& key, const QString& value);
    static bool getBool(const QString& key);
    static bool putBool(const QString& key, bool value);
    static int getInt(const QString& key, int defValue = 0);
    static bool putInt(const QString& key, int value);

    // The loaded store (for code that keeps its own keys in the same file), or null.
    static QSettings* settings();

    // Tests: the file the next load uses (empty: the user's configuration folder), and a
    // return to the unloaded state.
    static void setFileForTesting(const QString& path);
    static void unloadForTesting();
    // How many times the store was loaded in this process.
    static int loadCountForTesting();

private:
    SpUtil();

    std::unique_ptr<QSettings> settings_;
};

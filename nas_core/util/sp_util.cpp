#include "nas_core/util/sp_util.h"

#include <QCoreApplication>
#include <QSettings>
#include <QUrl>
#include <QVariant>

#include <optional>

namespace {
struct State {
    std::unique_ptr<SpUtil> instance;
    QString fileForTesting;
    int loads = 0;
};

State& state()
{
    static State s;
    return s;
}

// QSettings reads "/" and "\\" as group separators and drops a leading "/", so the keys that are
// device paths (resume positions) are kept escaped in a group of their own; "/language" the file
// and "language" the setting stay apart.
QString storageKey(const QString& key)
{
    if (!key.contains(QLatin1Char('/')) && !key.contains(QLatin1Char('\\'))) {
        return key;
    }
    return QStringLiteral("paths/") + QString::fromLatin1(QUrl::toPercentEncoding(key));
}

// A stored value of the wanted kind, or nothing: a value written by hand in another form
// reads as the default.
std::optional<QVariant> stored(const QString& key)
{
    QSettings* store = SpUtil::settings();
    if (store == nullptr || !store->contains(storageKey(key))) {
        return std::nullopt;
    }
    return store->value(storageKey(key));
}

bool write(const QString& key, const QVariant& value)
{
    QSettings* store = SpUtil::settings();
    if (store == nullptr) {
        return false;
    }
    store->setValue(storageKey(key), value);
    store->sync();
    return store->status() == QSettings::NoError;
}
} // namespace

SpUtil::SpUtil()
{
    State& s = state();
    if (s.fileForTesting.isEmpty()) {
        settings_ = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
            QCoreApplication::organizationName(), QCoreApplication::applicationName());
    } else {
        settings_ = std::make_unique<QSettings>(s.fileForTesting, QSettings::IniFormat);
    }
    ++s.loads;
}

SpUtil::~SpUtil() = default;

QCoro::Task<SpUtil*> SpUtil::getInstance()
{
    // QSettings loads synchronously and nothing here suspends, so concurrent first callers
    // cannot interleave: the first one makes the instance, the others find it.
    State& s = state();
    if (s.instance == nullptr) {
        s.instance.reset(new SpUtil());
    }
    co_return s.instance.get();
}

SpUtil* SpUtil::instanceIfLoaded()
{
    return state().instance.get();
}

QSettings* SpUtil::settings()
{
    SpUtil* instance = instanceIfLoaded();
    return instance == nullptr ? nullptr : instance->settings_.get();
}

QString SpUtil::getString(const QString& key)
{
    const auto value = stored(key);
    if (!value || !value->canConvert<QString>()) {
        return {};
    }
    return value->toString();
}

bool SpUtil::putString(const QString& key, const QString& value)
{
    return write(key, value);
}

bool SpUtil::getBool(const QString& key)
{
    const auto value = stored(key);
    if (!value) {
        return false;
    }
    // The INI file keeps every value as text; "true" and "false" are what putBool writes.
    const QString text = value->toString();
    return text == QLatin1String("true") || (value->typeId() == QMetaType::Bool && value->toBool());
}

bool SpUtil::putBool(const QString& key, bool value)
{
    return write(key, value);
}

int SpUtil::getInt(const QString& key, int defValue)
{
    const auto value = stored(key);
    if (!value) {
        return defValue;
    }
    bool ok = false;
    const int number = value->toInt(&ok);
    return ok ? number : defValue;
}

bool SpUtil::putInt(const QString& key, int value)
{
    return write(key, value);
}

void SpUtil::setFileForTesting(const QString& path)
{
    state().fileForTesting = path;
}

void SpUtil::unloadForTesting()
{
    state().instance.reset();
}

int SpUtil::loadCountForTesting()
{
    return state().loads;
}

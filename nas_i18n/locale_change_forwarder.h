#pragma once

#include <QObject>

namespace nas_i18n {

// Publishes one AppLocaleChangeEvent on the UI worker's NasEventBus for every change of the
// program-wide locale, for as long as it lives.
class LocaleChangeForwarder final : public QObject {
    Q_OBJECT

public:
    explicit LocaleChangeForwarder(QObject* parent = nullptr);
};

} // namespace nas_i18n

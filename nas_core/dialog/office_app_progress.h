#pragma once

#include "nas_core/state/observable_value.h"

#include <QObject>
#include <QString>

// What the office app's download, installation and start show: the app state as the device's app
// centre reports it ("downloading", "installing", "installed", "running", "failed", ...), the
// progress in per cent and whether the started app answers. The app-centre agent owns one.
class OfficeAppProgress : public QObject {
    Q_OBJECT

public:
    explicit OfficeAppProgress(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    ObservableValue<QString> state {QString(), this};
    ObservableValue<double> progress {0.0, this};
    ObservableValue<bool> ready {false, this};
};

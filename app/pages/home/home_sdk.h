#pragma once

#include "nas_core/state/observable_value.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class UserRepository;

// The home window's controller: the side entry chosen last, and the container-management page
// of the device. Registering it starts the device's app-centre agent.
class HomeSdk final : public QObject {
    Q_OBJECT

public:
    explicit HomeSdk(std::shared_ptr<UserRepository> users, QObject* parent = nullptr);

    void onInit();

    // The side entry chosen last (the file page accepts drops only while it is 2).
    ObservableValue<int> selectedIndex {2, this};

    // "/docker/" on the device with the query nas and sid; "" when no device origin is known.
    QString getDockerUrl() const;
    // Opens that page in the browser; when no browser takes it a toast says so (and it is logged).
    void launchDocker() const;

    const std::shared_ptr<UserRepository>& users() const { return users_; }

private:
    std::shared_ptr<UserRepository> users_;
};

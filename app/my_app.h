#pragma once

#include <QWidget>

#include <memory>

class ControllerRegistry;
class Router;
class UserRepository;

// The root of the application's views: the look (palette of the desktop's light or dark mode,
// pinned fonts) and the named-route navigation, opened at "/home".
class MyApp : public QWidget {
    Q_OBJECT

public:
    static inline const QString initialRoute = QStringLiteral("/home");

    MyApp(std::shared_ptr<UserRepository> users, ControllerRegistry& controllers, QWidget* parent = nullptr);

    Router* router() const { return router_; }

private:
    Router* router_ = nullptr;
};

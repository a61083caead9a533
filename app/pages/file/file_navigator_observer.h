#pragma once

#include <QObject>
#include <QString>

#include <functional>

class Router;

// Follows the file page's navigator: when a route opens it reports that route's folder, when one
// closes the folder of the route now on top. The report comes after the current event, so that
// the page rebuilds once the navigation has settled.
class FileNavigatorObserver final : public QObject {
    Q_OBJECT

public:
    FileNavigatorObserver(Router& navigator, std::function<void(QString path)> onPath, QObject* parent = nullptr);

private:
    std::function<void(QString)> onPath_;
};

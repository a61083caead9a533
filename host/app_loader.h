#pragma once

#include <QLibrary>
#include <QString>

class QWidget;

// Loads libApp and starts it in the given view. Keeps the library loaded for the whole run.
class AppLoader {
public:
    AppLoader();
    AppLoader(const AppLoader&) = delete;
    AppLoader& operator=(const AppLoader&) = delete;

    // Returns an empty text on success, otherwise what went wrong.
    QString start(QWidget* view);

private:
    QLibrary library_;
};

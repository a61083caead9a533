#pragma once

#include "app/pages/file/file_page_tools.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class FileState;
class StrategyModel;
class TopHeaderWidget;
class UserRepository;
class QHBoxLayout;

// The action row of the file page's header, rebuilt whenever the selection of the folder shown
// changes: the selection bar while something is selected, otherwise Upload, New folder and
// Refresh (the first two not in the partner and camera areas). Nothing while the folder has no
// listing state yet.
class FileHeaderActions final : public QWidget {
    Q_OBJECT

public:
    FileHeaderActions(FilePageTools tools, QString path, QWidget* parent = nullptr);

    void setPath(const QString& path);
    // The widget shown now (a bar, the idle row, or null).
    QWidget* shown() const { return shown_; }

private:
    void follow();
    void rebuild();

    FilePageTools tools_;
    QString path_;
    std::shared_ptr<FileState> state_;
    QMetaObject::Connection selectionWatch_;
    QHBoxLayout* row_;
    QPointer<QWidget> shown_;
};

// The file page's header band: the common page header with the action row at its left and, at
// its right, the search icon that opens "/home/search". It sets the special-area flags of the
// folder shown from its path.
class FileHeader final : public QWidget {
    Q_OBJECT

public:
    FileHeader(FilePageTools tools, std::shared_ptr<UserRepository> users, std::shared_ptr<StrategyModel> strategy,
        QString path, QWidget* parent = nullptr);

    void setPath(const QString& path);
    FileHeaderActions* actions() const { return actions_; }
    QWidget* searchIcon() const { return search_; }

    // "/" clears the partner flag, "/m3u8..." sets it, otherwise the camera flag follows the path.
    static void applyAreaFlags(FileState& state);

private:
    FilePageTools tools_;
    QString path_;
    FileHeaderActions* actions_;
    QWidget* search_;
};

#pragma once

#include <QWidget>

class MusicPlayManager;
class QVBoxLayout;

// The playlist dialog: a close button and one row per entry, rebuilt when the playlist
// changes. A click on a row plays it and closes the dialog.
class MusicListPage final : public QWidget {
    Q_OBJECT

public:
    static inline const QString dialogTag = QStringLiteral("musicList");

    explicit MusicListPage(MusicPlayManager& music, QWidget* parent = nullptr);

    int rowCount() const;

Q_SIGNALS:
    void closeRequested();

private:
    void rebuild();

    MusicPlayManager& music_;
    QVBoxLayout* rows_ = nullptr;
};

#pragma once

#include <QString>
#include <QWidget>

// A film's tile on the wall: the film placeholder panel (the picture's place), the resolution
// mark at the top left when `ultraTag` is set, the caption on a band at the bottom (elided), and
// an orange border while hovered. A click emits clicked(). Draws only; the page decides.
class FilmTile : public QWidget {
    Q_OBJECT

public:
    FilmTile(QString caption, QString ultraTag, QSize size, QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    const QString& caption() const { return caption_; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString caption_;
    QString ultraTag_;
    bool hovered_ = false;
};

// A tag's tile of the content-type and picture-quality rows: a drawn tag background with its
// label below; a yellow border while hovered; a click emits clicked().
class TagTile : public QWidget {
    Q_OBJECT

public:
    TagTile(QString label, QString picture, bool round, QWidget* parent = nullptr);
    void setLabel(QString label);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString label_;
    QString picture_;
    bool round_;
    bool hovered_ = false;
};

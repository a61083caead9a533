#pragma once

#include <QString>
#include <QWidget>

class MarqueeText;

// A film's tile on the wall: its picture (the film placeholder panel until one is set), the
// resolution mark at the top left when `ultraTag` is set, the caption on a band at the bottom
// (elided, or running sideways while hovered when a marquee text is set), and an orange border
// while hovered. A click emits clicked(). Draws only; the page decides.
class FilmTile : public QWidget {
    Q_OBJECT

public:
    FilmTile(QString caption, QString ultraTag, QSize size, QWidget* parent = nullptr);

    // The view that draws the film's picture; the tile owns it and keeps it its own size.
    void setPicture(QWidget* picture);
    QWidget* picture() const { return picture_; }
    // The text that runs sideways while the tile is hovered, `leadIn` from the band's left edge
    // and `topSpace` below its top; "" keeps the caption still.
    void setMarquee(QString text, int leadIn, int topSpace);

    bool isHovered() const { return hovered_; }
    const QString& caption() const { return caption_; }
    // The running caption while it runs, else null.
    MarqueeText* marquee() const { return marquee_; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Overlay;
    void paintOverlay(QPainter& painter) const;
    void setHovered(bool hovered);

    QString caption_;
    QString ultraTag_;
    QString marqueeText_;
    int marqueeLeadIn_ = 0;
    int marqueeTopSpace_ = 9;
    QWidget* picture_ = nullptr;
    QWidget* overlay_ = nullptr;
    MarqueeText* marquee_ = nullptr; // a child, while it runs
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

#pragma once

#include "nas_sdk/struct/sdk_media_records.h"

#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>

// The film tile of the paged film grids (full lists and tag lists), painted: the poster (or the
// film placeholder panel while it has none), the resolution badge at the top left, the episode
// strip of a series and the caption band at the bottom, and an orange border on the hovered
// tile. Control and bidi characters are drawn as they come, every text inside its band.
class AllFilmItemWidget final : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The poster of a film at a size, or a null pixmap while there is none (the placeholder
    // panel shows). The one seam where the library's picture views come in.
    using PosterSource = std::function<QPixmap(const SdkFilmsDetailList& film, QSize size, qreal dpr)>;

    static constexpr int filmRole = Qt::UserRole + 1;

    explicit AllFilmItemWidget(QObject* parent = nullptr);

    void setPosterSource(PosterSource source) { posters_ = std::move(source); }
    void setTileSize(QSize size) { tile_ = size; }
    void setHoveredRow(int row) { hoveredRow_ = row; }

    // "12Episodes" / "Episode 3" / "" (texts of the current language).
    static QString episodeName(const SdkFilmsDetailList& film);
    // The caption: the title, else the file name.
    static QString captionOf(const SdkFilmsDetailList& film);

    // Paints one tile into `box`: `poster` (null: the placeholder panel), the badge, the strip
    // of a series and the caption; the border when hovered.
    static void paintTile(QPainter& painter, const QRectF& box, const SdkFilmsDetailList& film, const QPixmap& poster,
        bool hovered, bool withCaption = true);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    PosterSource posters_;
    QSize tile_ {270, 360};
    int hoveredRow_ = -1;
};

/*
 * Looks up what a row of the model stands for and hands it to the header or the tile painter.
 * Select mode and selection are read from the repository at each paint, so a change there shows
 * once the view repaints; nothing is cached here.
 */
#include "app/pages/photo/photo_grid_delegate.h"

#include "app/pages/photo/photo_grid_model.h"
#include "app/pages/photo/photo_header.h"
#include "app/pages/photo/photo_item_remote.h"
#include "app/pages/photo/remote_repository.h"

#include <QPainter>
#include <QWidget>

PhotoGridDelegate::PhotoGridDelegate(const PhotoGridModel& model, ImageLoader* images, QObject* parent)
    : QStyledItemDelegate(parent)
    , model_(model)
    , images_(images)
{
}

void PhotoGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const PhotoGroupList& grouped = model_.grouped();
    const PhotoGroupList::Position position = grouped.at(index.row());
    // A row outside the grouped list is left unpainted.
    if (position.group < 0) {
        return;
    }
    const RemoteRepository& photos = model_.photos();
    const bool selectMode = photos.isCreateAlbum();
    const PhotoGroup& group = grouped.groups()[static_cast<std::size_t>(position.group)];
    if (position.isHeader()) {
        // A day of three entries counts as fully selected at three selected; a day without entries
        // never does.
        const bool all = !group.rows.empty()
                         && photos.selectedCountOf(position.group) == static_cast<int>(group.rows.size());
        PhotoHeader::paint(*painter, option.rect, group, selectMode, all);
        return;
    }
    const SdkPhotoRemote& photo = grouped.photos().at(position.row);
    PhotoItemRemote::State state;
    state.selectMode = selectMode;
    // Selection is matched by path, and outside select mode no tile looks selected.
    state.selected = selectMode && photos.selectedPaths.value().contains(photo.absolutePath());
    state.hovered = option.state.testFlag(QStyle::State_MouseOver);
    const qreal dpr = option.widget != nullptr ? option.widget->devicePixelRatioF() : 1.0;
    PhotoItemRemote::paint(*painter, option.rect, photo, state, images_, dpr);
}

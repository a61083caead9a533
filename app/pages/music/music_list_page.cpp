/*
 * Shows the music manager's playlist as a scrolling column of rows under a close button. When the
 * list changes, the rows are thrown away and made anew from it, not updated in place. A tapped row
 * goes to the manager's jumpTo() first and then emits closeRequested(), the same signal the close
 * button sends; the page does not close itself.
 */
#include "app/pages/music/music_list_page.h"

#include "app/pages/music/music_item_widget.h"
#include "app/pages/music/music_play_manager.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

MusicListPage::MusicListPage(MusicPlayManager& music, QWidget* parent)
    : QWidget(parent)
    , music_(music)
{
    setObjectName(QStringLiteral("musicListPage"));
    // A plain QWidget subclass paints its style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#musicListPage, #musicListRows { background: %1; }").arg(cssColor(NasPalette::current().surface)));
    setMinimumSize(720, 680);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("musicListClose"));
    close->setFlat(true);
    close->setIcon(AssetLoader::pixmap(QStringLiteral("login/icon_close_forgot_pwd"), QSize(20, 20), devicePixelRatioF()));
    close->setIconSize(QSize(20, 20));
    close->setFixedSize(32, 32);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, &MusicListPage::closeRequested);
    column->addWidget(close, 0, Qt::AlignLeft);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget(scroll);
    holder->setObjectName(QStringLiteral("musicListRows"));
    rows_ = new QVBoxLayout(holder);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    // This stretch must remain the last item: it holds a short list at the top, and rowCount() and
    // rebuild() both count on it.
    rows_->addStretch(1);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    connect(&music_.playerList, &Observable::changed, this, &MusicListPage::rebuild);
    rebuild();
}

int MusicListPage::rowCount() const
{
    return rows_->count() - 1;
}

void MusicListPage::rebuild()
{
    // Stops at one item to spare the stretch. takeAt() gives up the layout item but not its
    // widget, so both are deleted.
    while (rows_->count() > 1) {
        QLayoutItem* item = rows_->takeAt(0);
        delete item->widget();
        delete item;
    }
    const QList<MusicModel> list = music_.playerList.value();
    for (int row = 0; row < list.size(); ++row) {
        auto* item = new MusicItemWidget(row, list.at(row), music_, rows_->parentWidget());
        connect(item, &MusicItemWidget::tapped, this, [this](int tapped) {
            music_.jumpTo(tapped);
            Q_EMIT closeRequested();
        });
        // Inserting at `row` keeps the list's order and stays above the stretch; appending would
        // put the rows below it.
        rows_->insertWidget(row, item);
    }
}

/*
 * Shows the controller's sync folders as painted rows under a painted header. A change in the
 * controller's rows triggers rebuild, which turns the folders into translated row views and hands
 * them to the model that the list and delegate draw from. In the other direction, the delegate
 * reports presses by folder id and the table turns them into its own signals. A language change
 * takes the same rebuild path, because the texts are stored in the row views.
 */
#include "app/pages/sync/sync_data_table_widget.h"

#include "app/pages/sync/sync_row_delegate.h"
#include "app/pages/sync/sync_row_model.h"
#include "app/pages/sync/sync_sdk.h"
#include "app/pages/sync/sync_table_layout.h"
#include "app/util/app_texts.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

// The header row, drawn over the same columns as the rows of the view below it.
class SyncTableHeader final : public QWidget {
public:
    // Expects the list's viewport, not the list itself, since the header takes its column width
    // from it.
    SyncTableHeader(const QWidget* rows, QWidget* parent)
        : QWidget(parent)
        , rows_(rows)
    {
        setFixedHeight(SyncTableLayout::headerHeight);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        const NasPalette& colours = NasPalette::current();
        painter.fillRect(rect(), colours.surfaceMuted);
        // The viewport narrows when a vertical scroll bar takes up room. With a 1000 pixel header
        // and a 12 pixel bar, the columns are laid out over 988 pixels and stay in line with the
        // rows.
        const int width = rows_ != nullptr ? rows_->width() : this->width();
        const SyncTableLayout::Cells cells = SyncTableLayout::cellsOf(QRect(0, 0, width, height()));
        const auto& texts = appTexts(this);
        painter.setFont(NasTextStyles::font(14, 500));
        painter.setPen(colours.mutedText);
        // Keeps 8 pixels free at the right of each cell: in a 120 pixel column, text beyond 112
        // pixels is elided and cannot run into the next title.
        const auto put = [&painter](const QRect& cell, const QString& text) {
            painter.drawText(cell.adjusted(0, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                painter.fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 8));
        };
        put(cells.name, texts.onlineDownload().name());
        put(cells.status, texts.mine().status());
        put(cells.devices, texts.mine().syncDevice());
        put(cells.localSize, texts.mine().localitySize());
        put(cells.globalSize, texts.mine().overallSituationSize());
        put(cells.receive, texts.mine().receive());
        put(cells.send, texts.mine().realTimeNetworkSpeedSend());
    }

private:
    // Becomes null when the viewport is destroyed before the header; painting then falls back to
    // the header's own width.
    QPointer<const QWidget> rows_;
};

// Members are initialised in the order of their declaration, so model_ must stay declared before
// delegate_, which takes a reference to it. The list also has to exist before the body asks for
// its viewport.
SyncDataTableWidget::SyncDataTableWidget(SyncSdk* sdk, QWidget* parent)
    : QWidget(parent)
    , sdk_(sdk)
    , list_(new QListView(this))
    , model_(new SyncRowModel(this))
    , delegate_(new SyncRowDelegate(*model_, this))
{
    setObjectName(QStringLiteral("syncTable"));
    header_ = new SyncTableHeader(list_->viewport(), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(list_, 1);

    list_->setObjectName(QStringLiteral("syncRows"));
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    // Lets the view receive mouse moves while no button is held.
    list_->setMouseTracking(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // The view may then measure one row and use that size for the rest, so the delegate must give
    // all rows the same height.
    list_->setUniformItemSizes(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFocusPolicy(Qt::NoFocus);
    QPalette palette = list_->palette();
    palette.setColor(QPalette::Base, NasPalette::current().surface);
    list_->setPalette(palette);

    // Presses carry the folder id, not a row number, so they stay correct when a refresh reorders
    // the rows.
    connect(delegate_, &SyncRowDelegate::pressed, this, [this](const QString& id, SyncRowDelegate::Press press) {
        switch (press) {
        case SyncRowDelegate::Press::name: {
            const int row = model_->rowOf(id);
            // Looks the row up at the moment of the press. A folder that has gone (row -1) or has
            // no target emits nothing.
            if (row >= 0 && model_->at(row).target.has_value()) {
                Q_EMIT openFolder(*model_->at(row).target);
            }
            break;
        }
        case SyncRowDelegate::Press::share:
            Q_EMIT shareRequested(id);
            break;
        case SyncRowDelegate::Press::pause:
            Q_EMIT pauseRequested(id);
            break;
        case SyncRowDelegate::Press::settings:
            Q_EMIT devicesRequested(id);
            break;
        }
    });
    if (sdk_ != nullptr) {
        // Bound last because rebuild uses both model_ and header_. With a null controller the
        // table simply stays empty.
        sdk_->rows.bind(this, [this] { rebuild(); });
    }
}

SyncDataTableWidget::~SyncDataTableWidget() = default;

// Rebuilds the views of all folders in the controller's order, even if only one changed. It
// returns early when the controller is null or already destroyed, leaving the last rows in place.
void SyncDataTableWidget::rebuild()
{
    if (sdk_ == nullptr) {
        return;
    }
    const auto& texts = appTexts(this);
    const QString uname = sdk_->uname();
    std::vector<SyncRowView> views;
    views.reserve(static_cast<std::size_t>(sdk_->rows.size()));
    for (const SdkVerySyncListItem& folder : sdk_->rows) {
        views.push_back(SyncRowView::of(folder, uname, texts));
    }
    model_->setRows(std::move(views));
    header_->update();
}

QRect SyncDataTableWidget::rowRect(const QString& folderId) const
{
    const int row = model_->rowOf(folderId);
    // An unknown id gives a null rectangle. A folder scrolled out of sight still has one, lying
    // outside the visible area.
    return row < 0 ? QRect() : list_->visualRect(model_->index(row));
}

void SyncDataTableWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        rebuild();
        // Repaints the rows whatever the model reports as changed; rebuild has already scheduled
        // the header.
        list_->viewport()->update();
    }
}

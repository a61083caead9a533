/*
 * Presents the ShareSdk's folder listing and passes the user's clicks to an AddShareFlow, which
 * decides what they do. The flow changes the listing, the mark and its loading flag; each of these
 * signals runs follow(), which redraws the body from scratch, so the widget keeps no copy of that
 * state. Closing is only requested through a signal, and the owner carries it out. The ShareSdk is
 * borrowed and must outlive the widget, whose destructor still uses it through the flow.
 */
#include "app/pages/share/dialog_add_share_widget.h"

#include "app/util/app_texts.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_sdk/util/visible_name.h"

#include <QCoro/QCoroCore>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Item data role under which follow() stores whether the row is marked, next to the icon that
// shows it.
constexpr int kMarkRole = Qt::UserRole + 1;

// A row's mark (in the left 40 pixels, where a click marks) and the folder's icon beside it.
QPixmap markAndFolder(bool marked, qreal dpr)
{
    const NasPalette& palette = NasPalette::current();
    // The canvas is sized in device pixels but drawn in logical ones: at a ratio of 2 it has
    // 152x80 pixels, and the coordinates below still run over 76x40.
    QPixmap canvas(QSize(76, 40) * dpr);
    canvas.setDevicePixelRatio(dpr);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // The 24 pixel mark is centred in the height of 40, (40 - 24) / 2 = 8; the folder starts at 36
    // and ends at the canvas edge, 36 + 40 = 76.
    painter.drawPixmap(QPoint(0, 8),
        AssetLoader::pixmap(marked ? QStringLiteral("file/icon_file_check_select") : QStringLiteral("file/icon_file_check_normal"),
            QSize(24, 24), dpr, marked ? palette.accent : palette.mutedText));
    painter.drawPixmap(QPoint(36, 0), AssetLoader::pixmap(QStringLiteral("file/icon_file_folder"), QSize(40, 40), dpr));
    return canvas;
}
} // namespace

DialogAddShareWidget::DialogAddShareWidget(ShareSdk& sdk, AddShareFlow::Services services, QWidget* parent)
    : QWidget(parent)
    , sdk_(sdk)
    , flow_(new AddShareFlow(sdk, std::move(services), this))
{
    setObjectName(QStringLiteral("dialogAddShare"));
    setFixedSize(760, 600);
    setAttribute(Qt::WA_StyledBackground);
    const NasPalette& palette = NasPalette::current();
    setStyleSheet(QStringLiteral("#dialogAddShare { background: %1; border-radius: 12px; }").arg(cssColor(palette.surface)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(18);
    auto* header = new QHBoxLayout;
    back_ = new QPushButton(this);
    back_->setIconSize(QSize(16, 16));
    back_->setObjectName(QStringLiteral("addShareBack"));
    back_->setFixedSize(50, 30);
    title_ = new QLabel(this);
    title_->setFont(NasTextStyles::font(16, 600));
    title_->setAlignment(Qt::AlignCenter);
    close_ = new QPushButton(QIcon(AssetLoader::pixmap(QStringLiteral("login/icon_close_forgot_pwd"), QSize(22, 22), devicePixelRatioF())), QString(), this);
    close_->setFlat(true);
    close_->setIconSize(QSize(22, 22));
    close_->setFixedSize(30, 30);
    header->addWidget(back_);
    header->addWidget(title_, 1);
    header->addWidget(close_);
    column->addLayout(header);

    body_ = new QStackedWidget(this);
    spinner_ = new QLabel(QStringLiteral("…"), body_);
    spinner_->setAlignment(Qt::AlignCenter);
    empty_ = new QLabel(body_);
    empty_->setAlignment(Qt::AlignCenter);
    rows_ = new QListWidget(body_);
    rows_->setObjectName(QStringLiteral("addShareRows"));
    // Equal to the canvas of markAndFolder(). A smaller size would shrink the icon, and the drawn
    // mark would no longer fit the 40 pixels tested on a click.
    rows_->setIconSize(QSize(76, 40));
    rows_->setFrameShape(QFrame::NoFrame);
    rows_->setSpacing(10);
    body_->addWidget(spinner_);
    body_->addWidget(empty_);
    body_->addWidget(rows_);
    column->addWidget(body_, 1);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    cancel_ = new QPushButton(this);
    cancel_->setFixedSize(88, 48);
    cancel_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; }")
                               .arg(cssColor(palette.surface), cssColor(palette.text), cssColor(palette.border)));
    ok_ = new QPushButton(this);
    ok_->setObjectName(QStringLiteral("addShareOk"));
    ok_->setFixedSize(88, 48);
    ok_->setDefault(true);
    ok_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 8px; }")
                           .arg(cssColor(palette.accent), cssColor(palette.onAccent)));
    footer->addWidget(cancel_);
    footer->addSpacing(10);
    footer->addWidget(ok_);
    column->addLayout(footer);

    connect(back_, &QPushButton::clicked, this, [this] { QCoro::connect(flow_->back(), this, [] {}); });
    connect(close_, &QPushButton::clicked, this, &DialogAddShareWidget::closeRequested);
    connect(cancel_, &QPushButton::clicked, this, &DialogAddShareWidget::closeRequested);
    connect(ok_, &QPushButton::clicked, this, &DialogAddShareWidget::confirm);
    // A click on the row's mark area (its left 40 pixels) marks; elsewhere it opens the folder.
    connect(rows_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The row number is taken before anything else because both branches can lead to follow(),
        // which clears the list and deletes the item.
        const int row = rows_->row(item);
        // itemClicked carries no position, so the cursor is mapped into the viewport. Measured
        // from the row's left edge: with the row at 10, a click at 30 gives 20 and marks, one at
        // 60 gives 50 and opens.
        const QPoint at = rows_->viewport()->mapFromGlobal(QCursor::pos());
        if (at.x() - rows_->visualItemRect(item).left() < 40) {
            flow_->toggleMark(row);
            follow();
        } else {
            QCoro::connect(flow_->open(row), this, [] {});
        }
    });
    connect(rows_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Asks for the next page a little before the end: with a maximum of 100, from 96 on.
        // hasMore() stops the requests once the listing is complete.
        if (value >= rows_->verticalScrollBar()->maximum() - 4 && sdk_.hasMore()) {
            QCoro::connect(sdk_.loadMoreList(), this, [] {});
        }
    });
    connect(&sdk_.fileList, &Observable::changed, this, &DialogAddShareWidget::follow);
    connect(&flow_->loading, &Observable::changed, this, &DialogAddShareWidget::follow);
    connect(&sdk_.selectedIndex, &Observable::changed, this, &DialogAddShareWidget::follow);
    retranslate();
    // Started after the connections so that its changes are seen. list() raises the loading flag
    // before it waits, so the body starts with the spinner and not with the text for an empty
    // folder.
    QCoro::connect(flow_->list(), this, [] {});
    follow();
}

DialogAddShareWidget::~DialogAddShareWidget()
{
    // The flow puts the listing back as it goes; this widget must not hear of it any more.
    disconnect(&sdk_.fileList, nullptr, this, nullptr);
    disconnect(&sdk_.selectedIndex, nullptr, this, nullptr);
    // Deleted here instead of being left to the parent's clean-up, so that the ShareSdk is back at
    // "/" before this destructor ends. The connection to the flow's loading flag goes with it.
    delete flow_;
}

// Sets the back button, then chooses one of three bodies. Loading is tested before emptiness,
// since the list can be empty merely because its answer is still awaited.
void DialogAddShareWidget::follow()
{
    const NasPalette& palette = NasPalette::current();
    const bool canGoBack = flow_->canGoBack();
    back_->setEnabled(canGoBack);
    back_->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 4px; background: %2; }")
                             .arg(cssColor(palette.divider), cssColor(palette.surface)));
    back_->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("arrow_left"), QSize(16, 16), devicePixelRatioF(),
        canGoBack ? palette.text : palette.mutedText)));
    const QList<SdkFileItem> entries = sdk_.fileList.values();
    if (flow_->loading.value()) {
        body_->setCurrentWidget(spinner_);
        return;
    }
    if (entries.isEmpty()) {
        body_->setCurrentWidget(empty_);
        return;
    }
    body_->setCurrentWidget(rows_);
    rows_->clear();
    const int marked = sdk_.selectedIndex.value();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const SdkFileItem& entry = entries.at(i);
        // Constructing the item with the list as parent appends it, so row i shows entry i. The
        // click handler passes row numbers straight to the flow and relies on this.
        auto* row = new QListWidgetItem(rows_);
        row->setText(VisibleName::of(entry.fileName()) + QStringLiteral("    ") + entry.createTime());
        row->setIcon(QIcon(markAndFolder(i == marked, devicePixelRatioF())));
        row->setData(kMarkRole, i == marked);
    }
}

void DialogAddShareWidget::confirm()
{
    // The guard is needed in both callbacks: a receiver of added() may already have deleted the
    // dialog by the time the outcome arrives.
    const QPointer<DialogAddShareWidget> self(this);
    QCoro::connect(flow_->confirm([self] {
        if (self) {
            Q_EMIT self->added();
        }
    }),
        this, [self](AddShareFlow::Outcome outcome) {
            // A missing mark keeps the dialog open, so the user can mark a folder after the toast,
            // and busy leaves closing to the attempt still running. On success added() comes
            // first, closeRequested() after it.
            if (self && (outcome == AddShareFlow::Outcome::added || outcome == AddShareFlow::Outcome::failed)) {
                Q_EMIT self->closeRequested();
            }
        });
}

// Sets the fixed texts only; the rows hold names and times from the listing and need no new text
// here.
void DialogAddShareWidget::retranslate()
{
    const auto& texts = appTexts(this);
    title_->setText(texts.mine().selectShardDir());
    empty_->setText(texts.lately().noDataAvailable());
    cancel_->setText(texts.common().cancel());
    ok_->setText(texts.common().ok());
}

void DialogAddShareWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

// A plain QWidget gives a default button no Enter key, so it is handled here. Other keys go to the
// base class and can travel on to the parent.
void DialogAddShareWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    QWidget::keyPressEvent(event);
}

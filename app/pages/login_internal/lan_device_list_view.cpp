/*
 * Shows the result of a local scan and keeps one card widget per device, matched by serial number.
 * Two paths run through it. Row signals of the scan's model lead to syncCards, which reuses or
 * makes cards and hands the list to the cards view, while the scan's own changed signal leads
 * straight to rebuild, which only picks the visible page and swaps refresh button and spinner.
 * syncCards ends in rebuild, so the page choice always follows the new row count.
 */
#include "app/pages/login_internal/lan_device_list_view.h"

#include "app/pages/home/busy_spinner.h"
#include "app/pages/login/login_widgets.h"
#include "app/pages/login_internal/internal_scan_sdk.h"
#include "app/pages/login_internal/lan_device_model.h"
#include "app/pages/nas_list/device_list_widgets.h"
#include "app/pages/nas_list/nas_device_grid.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/triangle_painter.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

LanDeviceListView::LanDeviceListView(std::shared_ptr<InternalScanSdk> scan, Options options, QWidget* parent)
    : QWidget(parent)
    , scan_(std::move(scan))
    , options_(std::move(options))
    , refresh_(DeviceListWidgets::iconButton(QStringLiteral("scanRefresh"), QStringLiteral("login/ic_nas_list_refresh"), this))
    , spinner_(new BusySpinner(18, this))
    , body_(new QStackedWidget(this))
    , searching_(new QWidget(body_))
    , empty_(new QWidget(body_))
    , cardsView_(new NasDeviceCardsView(body_))
{
    setObjectName(QStringLiteral("lanDeviceListView"));
    const auto& login = nas_file_manager::t().login();
    const NasPalette& palette = NasPalette::current();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 30, 0, 0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(60, 0, 40, 10);
    auto* title = new QLabel(login.myDevices(), this);
    title->setObjectName(QStringLiteral("scanTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: %1;").arg(cssColor(palette.heading)));
    header->addWidget(title);
    header->addSpacing(12);
    spinner_->setObjectName(QStringLiteral("scanSpinner"));
    header->addWidget(refresh_);
    header->addWidget(spinner_);
    header->addStretch(1);
    auto* close = DeviceListWidgets::iconButton(QStringLiteral("scanClose"), QStringLiteral("login/ic_nas_list_close"), this);
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(body_, 1);

    searching_->setObjectName(QStringLiteral("searching"));
    auto* searchingColumn = new QVBoxLayout(searching_);
    auto* bigSpinner = new BusySpinner(40, searching_);
    bigSpinner->setObjectName(QStringLiteral("searchingSpinner"));
    searchingColumn->addWidget(bigSpinner, 0, Qt::AlignCenter);

    empty_->setObjectName(QStringLiteral("empty"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(DeviceListWidgets::centredLabel(QStringLiteral("notDevice"), login.notDevice(),
        QStringLiteral("font-size: 20px; color: %1;").arg(cssColor(palette.heading)), empty_));
    // Read once while the page is built; changing the option later would have no effect on the
    // label.
    if (options_.registerHint) {
        emptyColumn->addWidget(DeviceListWidgets::centredLabel(QStringLiteral("deviceNotRegistered"), login.deviceNotRegistered(),
            QStringLiteral("font-size: 14px; color: %1;").arg(cssColor(palette.quietText)), empty_));
    }
    emptyColumn->addStretch(1);

    body_->addWidget(searching_);
    body_->addWidget(empty_);
    body_->addWidget(cardsView_);

    // This signal makes no cards, it only re-reads whether the scan is over and how many rows
    // there are.
    connect(scan_.get(), &InternalScanSdk::changed, this, &LanDeviceListView::rebuild);
    const LanDeviceModel* model = &scan_->model();
    // The serials must be marked before syncCards runs, otherwise it would find the old card under
    // the same serial and keep showing outdated data. A change of rows 2 to 4 marks three serials.
    connect(model, &QAbstractItemModel::dataChanged, this, [this, model](const QModelIndex& first, const QModelIndex& last) {
        for (int row = first.row(); row <= last.row(); ++row) {
            stale_.insert(model->at(row).device.nasSN);
        }
        syncCards();
    });
    // Added, removed, moved or reset rows need no stale mark: cards are looked up by serial, so
    // surviving devices keep their widget and only the order or the set changes.
    connect(model, &QAbstractItemModel::rowsInserted, this, &LanDeviceListView::syncCards);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &LanDeviceListView::syncCards);
    connect(model, &QAbstractItemModel::rowsMoved, this, &LanDeviceListView::syncCards);
    connect(model, &QAbstractItemModel::layoutChanged, this, &LanDeviceListView::syncCards);
    connect(model, &QAbstractItemModel::modelReset, this, &LanDeviceListView::syncCards);
    connect(refresh_, &QToolButton::clicked, this, [this] { scan_->findDevice(); });
    connect(close, &QToolButton::clicked, this, [this] {
        if (options_.onClose) {
            const auto onClose = options_.onClose; // closing may delete the view
            onClose();
        }
    });
    LoginWidgets::clickOnEnter(refresh_);
    LoginWidgets::clickOnEnter(close);
    // The scan is shared and may already hold rows that were announced before these connections
    // existed, so the first cards are taken from the model directly.
    syncCards();
    rebuild();
}

LanDeviceListView::~LanDeviceListView() = default;

// The names of the two waiting pages are the object names set in the constructor, so renaming
// those widgets changes what callers get here.
QString LanDeviceListView::bodyName() const
{
    if (body_->currentWidget() != cardsView_) {
        return body_->currentWidget()->objectName();
    }
    return cardsView_->isSingle() ? QStringLiteral("single") : QStringLiteral("grid");
}

// Cards are reported only while their page is in front; during searching or on the empty page the
// list is empty.
std::vector<QWidget*> LanDeviceListView::cards() const
{
    return body_->currentWidget() == cardsView_ ? cardsView_->cards() : std::vector<QWidget*> {};
}

void LanDeviceListView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), NasPalette::current().surface);
    painter.setRenderHint(QPainter::Antialiasing);
    TrianglePainter::paint(painter, height());
}

void LanDeviceListView::rebuild()
{
    const bool finished = scan_->finished();
    refresh_->setVisible(finished);
    spinner_->setVisible(!finished);
    // Rows win over the scan state: with one device found the cards show even while the scan still
    // runs. With no rows, a running scan gives the searching page and a finished one the empty
    // page.
    if (scan_->model().rowCount() == 0) {
        body_->setCurrentWidget(finished ? empty_ : searching_);
        return;
    }
    body_->setCurrentWidget(cardsView_);
}

void LanDeviceListView::syncCards()
{
    const LanDeviceModel& model = scan_->model();
    QHash<QString, QWidget*> kept;
    std::vector<QWidget*> cards;
    cards.reserve(static_cast<std::size_t>(model.rowCount()));
    for (const LanDeviceRow& row : model.rows()) {
        const QString& serial = row.device.nasSN;
        // A null card means one has to be made, either because the row is stale or because the
        // hash has no entry for the serial and value() returns null.
        QWidget* card = stale_.contains(serial) ? nullptr : cardOf_.value(serial);
        if (card == nullptr && options_.makeCard) {
            card = options_.makeCard(row);
        }
        // A row without a card is skipped and not recorded, so the factory is asked for it again
        // on the next sync.
        if (card != nullptr) {
            kept.insert(serial, card);
            cards.push_back(card);
        }
    }
    // Marks are dropped only after the loop has used them; clearing earlier would bring back the
    // outdated cards.
    stale_.clear();
    // Replacing the whole map drops the serials that went away and the replaced cards, so no
    // pointer to a card about to be deleted stays behind for the next lookup.
    cardOf_ = std::move(kept);
    // Cards that are not among these any more are deleted by the view.
    cardsView_->setCards(std::move(cards));
    rebuild();
}

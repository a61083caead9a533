/*
 * Lays out the storage chart and fills it from two sources: the header and amounts come straight
 * from the user repository, the bar and legend from the chart's own controller. showFigures writes
 * every changing text and both segment views in one pass, and it runs at construction, when the
 * controller's segments change and on a language change. The administrator's header is a
 * percentage, other users see used and total amounts.
 */
#include "app/pages/setting/device/device_storage_details_widget.h"

#include "app/pages/setting/device/device_storage_details_sdk.h"
#include "app/pages/setting/device/my_painter.h"
#include "app/util/app_texts.h"
#include "nas_core/style/nas_palette.h"
#include "nas_sdk/repository/user_repository.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

// The members are initialised in the order they are declared, so users_ already holds the
// repository when the controller copies it; the parameter itself has been moved from by then. The
// legend starts without a parent and gets one from the scroll area below.
DeviceStorageDetailsWidget::DeviceStorageDetailsWidget(std::shared_ptr<UserRepository> users, QWidget* parent)
    : QWidget(parent)
    , users_(std::move(users))
    , sdk_(std::make_unique<DeviceStorageDetailsSdk>(NasPalette::current().usageTrack, users_))
    , header_(new QLabel(this))
    , bar_(new MyPainter(this))
    , used_(new QLabel(this))
    , usedCaption_(new QLabel(this))
    , total_(new QLabel(this))
    , totalCaption_(new QLabel(this))
    , legend_(new StorageLegend)
{
    setObjectName(QStringLiteral("deviceStorageDetails"));
    const NasPalette& palette = NasPalette::current();
    header_->setObjectName(QStringLiteral("storageHeader"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(header_);
    column->addWidget(bar_);
    auto* amounts = new QGridLayout;
    amounts->setColumnStretch(0, 1);
    for (QLabel* caption : {usedCaption_, totalCaption_}) {
        caption->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(cssColor(palette.secondaryText)));
    }
    amounts->addWidget(used_, 0, 1);
    amounts->addWidget(total_, 0, 2);
    amounts->addWidget(usedCaption_, 1, 1);
    amounts->addWidget(totalCaption_, 1, 2);
    column->addLayout(amounts);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(legend_);
    legend_->setAutoFillBackground(false); // the card shows through
    column->addWidget(scroll, 1);
    connect(&sdk_->segments, &Observable::changed, this, &DeviceStorageDetailsWidget::showFigures);
    // The controller filled its segments in its own constructor, before the connection above
    // existed, so the first drawing has to be asked for here.
    showFigures();
}

// Defined here because the unique_ptr needs the complete controller type to delete it, and the
// header only declares that type.
DeviceStorageDetailsWidget::~DeviceStorageDetailsWidget() = default;

QString DeviceStorageDetailsWidget::headerText() const { return header_->text(); }

void DeviceStorageDetailsWidget::showFigures()
{
    const auto& mine = appTexts(this).mine();
    const bool administrator = users_ != nullptr && users_->isAdminUser();
    const std::optional<SdkUserInfo> user = users_ != nullptr ? users_->userInfo() : std::nullopt;
    // Nobody signed in reads -1 for both, as the device's figures would.
    const qint64 total = user.has_value() ? user->disksizeMbytes : -1;
    const qint64 free = user.has_value() ? user->diskfreeMbytes : -1;
    if (administrator) {
        // The administrator flag is true only with a repository, so users_ can be used here
        // without another check.
        const double share = users_->getTotalPercent();
        // The share is a fraction: 0.456 becomes 46%. A value that is not finite, such as the
        // result of dividing by zero, is shown as 0%.
        header_->setText(QString::number(std::isfinite(share) ? std::round(share * 100) : 0, 'f', 0) + QStringLiteral("%"));
        header_->setAlignment(Qt::AlignLeft);
        header_->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold;"));
    } else {
        header_->setText(UserRepository::getHumanBytes(total - free) + QStringLiteral("/") + UserRepository::getHumanBytes(total));
        header_->setAlignment(Qt::AlignRight);
        header_->setStyleSheet(QStringLiteral("font-size: 12px;"));
    }
    // The bar needs the sum along with the list to scale its segments, and both must come from the
    // same init() run.
    bar_->setSegments(sdk_->segments.value(), sdk_->totalUnits());
    used_->setText(UserRepository::getHumanBytes(total - free) + QStringLiteral("    /"));
    total_->setText(UserRepository::getHumanBytes(total));
    usedCaption_->setText(mine.usedIncludingSystem());
    totalCaption_->setText(mine.grossCapacity());
    legend_->setSegments(sdk_->segments.value());
}

void DeviceStorageDetailsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The segments carry their names as finished text, so the list has to be made again in the
        // new language before it is drawn. The direct call after it renews the header and captions
        // as well.
        sdk_->init();
        showFigures();
    }
    QWidget::changeEvent(event);
}

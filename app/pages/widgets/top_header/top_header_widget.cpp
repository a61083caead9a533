#include "app/pages/widgets/top_header/top_header_widget.h"

#include "app/pages/widgets/top_header/download_application_widget.h"
#include "nas_router/router.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/customer_service_widget.h"
#include "nas_core/widgets/translation_select.h"
#include "app/util/app_texts.h"
#include "nas_sdk/repository/user_repository.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {
constexpr int gap = 13;
constexpr int endGap = 8;

// An icon that runs an action when clicked.
class TapIcon : public LoadAssetImage {
public:
    TapIcon(const QString& asset, int width, int height, std::function<void()> onTap, QWidget* parent,
        std::optional<QColor> tint = std::nullopt)
        : LoadAssetImage(asset, width, height, parent, tint)
        , onTap_(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) {
            onTap_();
            return;
        }
        LoadAssetImage::mouseReleaseEvent(event);
    }

private:
    std::function<void()> onTap_;
};
} // namespace

TopHeaderWidget::TopHeaderWidget(const PageContext& context, std::shared_ptr<UserRepository> users,
    std::shared_ptr<StrategyModel> strategy, Options options, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , users_(std::move(users))
    , options_(std::move(options))
    , row_(new QHBoxLayout(this))
    , leadingHost_(new QWidget(this))
{
    setObjectName(QStringLiteral("topHeader"));
    row_->setContentsMargins(options_.padding.value_or(QMargins(0, 0, endGap, 0)));
    if (options_.padding) {
        QMargins margins = *options_.padding;
        margins.setRight(margins.right() + endGap);
        row_->setContentsMargins(margins);
    }
    row_->setSpacing(gap);
    auto* leadingLayout = new QHBoxLayout(leadingHost_);
    leadingLayout->setContentsMargins(0, 0, 0, 0);
    row_->addWidget(leadingHost_, 1);

    auto* download = new DownloadApplicationWidget(context_.dialogs, std::move(strategy), this);
    connect(download, &DownloadApplicationWidget::routeRequested, this, [this](const QString& route) { open(route); });
    row_->addWidget(download);
    setting_ = settingIcon();
    row_->addWidget(setting_);
    if (options_.extraAction != nullptr) {
        options_.extraAction->setParent(this);
        row_->addWidget(options_.extraAction);
    }
    row_->addWidget(new CustomerServiceWidget(options_.serviceIcon, this));
    row_->addWidget(new TranslationSelect(options_.iconTranslate, this));
    if (options_.messageAction != nullptr) {
        options_.messageAction->setParent(this);
        message_ = options_.messageAction;
    } else {
        message_ = new TapIcon(QStringLiteral("mine/icon_message"), 24, 21, [this] { open(QStringLiteral("/home/mineMsg")); },
            this, NasPalette::current().text);
        message_->setObjectName(QStringLiteral("topHeaderMessages"));
        ownMessageIcon_ = true;
    }
    row_->addWidget(message_);

    chip_ = new QWidget(this);
    chip_->setObjectName(QStringLiteral("deviceChip"));
    chip_->setAttribute(Qt::WA_StyledBackground);
    chip_->setAttribute(Qt::WA_Hover);
    chip_->setFixedHeight(30);
    auto* chipRow = new QHBoxLayout(chip_);
    chipRow->setContentsMargins(10, 0, 10, 0);
    chipRow->setSpacing(6);
    chipIcon_ = new LoadAssetImage(QStringLiteral("mine/icon_device"), 14, 14, chip_);
    chipText_ = new QLabel(chip_);
    chipRow->addWidget(chipIcon_);
    chipRow->addWidget(chipText_);
    chip_->installEventFilter(this);
    row_->addWidget(chip_);
    if (options_.trailing != nullptr) {
        options_.trailing->setParent(this);
        row_->addWidget(options_.trailing);
    }
    if (users_ != nullptr) {
        userNotifier_ = users_->bindableUserInfo().addNotifier([this] { refreshChip(); });
    }
    refreshChip();
    retitle();
}

QWidget* TopHeaderWidget::settingIcon()
{
    auto* icon = new TapIcon(options_.settingIcon, 24, 21, [this] { open(QStringLiteral("/home/setting")); }, this);
    icon->setObjectName(QStringLiteral("topHeaderSetting"));
    return icon;
}

QString TopHeaderWidget::deviceChipText() const
{
    const QString model = users_ != nullptr ? users_->nasModel() : QString();
    return model + QLatin1Char(' ') + appTexts(this).mine().hardwareModel();
}

void TopHeaderWidget::retitle()
{
    // The icons say what they open when pointed at.
    const auto& mine = appTexts(this).mine();
    setting_->setToolTip(mine.settings());
    setting_->setAccessibleName(mine.settings());
    if (ownMessageIcon_) {
        message_->setToolTip(mine.messageCenter());
        message_->setAccessibleName(mine.messageCenter());
    }
}

void TopHeaderWidget::refreshChip()
{
    chipText_->setText(deviceChipText());
    const NasPalette& palette = NasPalette::current();
    // Dark text on the chip: it names the device, it is not a greyed-out control.
    const QColor foreground = hovered_ ? palette.onAccent : palette.text;
    chipIcon_->setColor(foreground);
    chip_->setStyleSheet(hovered_
            ? QStringLiteral("#deviceChip { background: %1; border-radius: 8px; } #deviceChip QLabel { color: %2; }")
                  .arg(cssColor(palette.chipActive), cssColor(foreground))
            : QStringLiteral("#deviceChip { background: %1; border: 1px solid %2; border-radius: 8px; } "
                             "#deviceChip QLabel { color: %3; }")
                  .arg(cssColor(palette.chip), cssColor(palette.border), cssColor(foreground)));
}

void TopHeaderWidget::open(const QString& route) const
{
    if (Router* router = context_.router) {
        router->push(route);
    }
}

void TopHeaderWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        refreshChip();
        retitle();
    }
    QWidget::changeEvent(event);
}

bool TopHeaderWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chip_ && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        hovered_ = event->type() == QEvent::Enter;
        refreshChip();
    }
    return QWidget::eventFilter(watched, event);
}

void TopHeaderWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (options_.leading && leading_ == nullptr) {
        leading_ = options_.leading(leadingHost_->width());
        if (leading_ != nullptr) {
            leadingHost_->layout()->addWidget(leading_);
        }
    }
}

void TopHeaderWidget::showEvent(QShowEvent* event)
{
    // Built before the window's text provider was above it.
    refreshChip();
    retitle();
    QWidget::showEvent(event);
}

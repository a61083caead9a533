/*
 * Shows a tile for the Baidu drive and decides on each press whether to push the drive's route at
 * once or to ask for consent first. The chosen drive goes into CloudPlatform before either path,
 * and the consent path reads it back from there. The dialog answers through signals; CloudConsent
 * judges the tick, and the route is pushed after it accepts. Router, dialog host and strategy may
 * be null, and the steps that use them check for that.
 */
#include "app/pages/cloud/cloud_page.h"

#include "app/pages/cloud/cloud_help_dialog.h"
#include "app/pages/cloud/cloud_texts.h"
#include "nas_cloud_drive/cloud_consent.h"
#include "nas_cloud_drive/cloud_platform.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_parts.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/utils/toast.h"
#include "nas_router/router.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString baiduRoute = QStringLiteral("/home/cloud/baiduCloud");

} // namespace

CloudPage::CloudPage(const RouteContext& context, std::shared_ptr<StrategyModel> strategy, Toast toast, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , strategy_(std::move(strategy))
    , toast_(std::move(toast))
{
    setObjectName(QStringLiteral("cloudPage"));
    // A plain child widget does not fill its own background, so the Window colour set below would
    // have no effect without this.
    setAutoFillBackground(true);
    QPalette surface = palette();
    surface.setColor(QPalette::Window, NasPalette::current().surface);
    setPalette(surface);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(16);

    auto* header = new QHBoxLayout();
    MyButton* back = dialog_parts::iconButton(QStringLiteral("login/icon_arrow_left"), 22,
        QCoreApplication::translate("QPlatformTheme", "Back"),
        [this] {
            // Without a router the button does nothing.
            if (context_.router != nullptr) {
                context_.router->back();
            }
        },
        this);
    back->setObjectName(QStringLiteral("cloudPageBack"));
    title_ = dialog_parts::title(QString(), this, 18);
    header->addWidget(back);
    header->addWidget(title_);
    header->addStretch(1);
    column->addLayout(header);

    tile_ = new QFrame(this);
    tile_->setObjectName(QStringLiteral("cloudBaiduTile"));
    // Naming the tile in the rule keeps the border off the widgets inside it, which would
    // otherwise pick it up too.
    tile_->setStyleSheet(QStringLiteral("#cloudBaiduTile { border: 1px solid %1; border-radius: 8px; }")
                             .arg(cssColor(NasPalette::current().divider)));
    tile_->setFixedSize(220, 200);
    auto* tileColumn = new QVBoxLayout(tile_);
    tileColumn->setAlignment(Qt::AlignCenter);
    auto* icon = new LoadAssetImage(QStringLiteral("cloud/icon_baidu_cloud"), 64, 64, tile_);
    tileName_ = dialog_parts::body(QString(), tile_, Qt::AlignCenter);
    tileButton_ = dialog_parts::filledButton(QString(), [this] { openBaidu(); }, tile_, 160, 36, false);
    tileButton_->setObjectName(QStringLiteral("cloudBaiduLogin"));
    tileColumn->addWidget(icon, 0, Qt::AlignCenter);
    tileColumn->addWidget(tileName_);
    tileColumn->addWidget(tileButton_, 0, Qt::AlignCenter);
    column->addWidget(tile_);
    column->addStretch(1);

    // A null strategy counts as allowed. The switch is read once, here, when the page is built.
    tile_->setVisible(strategy_ == nullptr || strategy_->isBaiduCloudEnable());
    retranslate();
}

// The strategy is looked up when the route is opened, not when factory() runs, so it comes from
// the worker that is current at that moment. No toast is passed, so messages from pages made here
// go through showToast().
PageFactory CloudPage::factory()
{
    return [](const RouteContext& context) -> QWidget* {
        return new CloudPage(context, WorkerContext::current().instances().find<StrategyModel>());
    };
}

void CloudPage::openBaidu()
{
    // Has to precede the branch, because showConsent() takes no argument and asks CloudPlatform
    // which drive is meant.
    CloudPlatform::setPlatform(EnumCloudPlatform::baiduCloud);
    if (CloudConsent::opensDirectly(EnumCloudPlatform::baiduCloud)) {
        if (context_.router != nullptr) {
            context_.router->push(baiduRoute);
        }
        return;
    }
    showConsent();
}

void CloudPage::showConsent()
{
    DialogHost* host = context_.dialogs;
    if (host == nullptr) {
        return;
    }
    // Copied before the dialog opens, so its callbacks keep to this drive even if the shared
    // platform changes in the meantime.
    const EnumCloudPlatform drive = CloudPlatform::platform();
    DialogOptions options;
    // A click beside the dialog must not count as an answer; the user leaves through Cancel or
    // Open.
    options.clickMaskDismiss = false;
    // The open handler is bound to the host and not to this page, so it can run after the page is
    // gone. It carries a copy of this guard and tests it before touching members.
    const PageGuard alive {this};
    host->show(DialogCloudHelpWidget::tag,
        [this, drive, host, alive] {
            auto* dialog = new DialogCloudHelpWidget(drive, CloudConsent::initialTick(drive));
            // Uses the host alone, so it needs no guard and still closes the dialog when the page
            // no longer exists.
            connect(dialog, &DialogCloudHelpWidget::cancelled, host, [host] { host->close(DialogCloudHelpWidget::tag); });
            connect(dialog, &DialogCloudHelpWidget::openRequested, host, [this, drive, host, alive](bool ticked) {
                if (!alive) {
                    return;
                }
                // A refusal leaves the dialog open, so the user can set the tick and press Open
                // again.
                if (!CloudConsent::confirm(drive, ticked)) {
                    const QString text = cloudText(this, QStringLiteral("cloud.agreeToTheUserTerms"));
                    // A toast given to the constructor takes precedence; without one the message
                    // is shown over the dialog host.
                    toast_ ? toast_(text) : showToast(host, text);
                    return;
                }
                // Closed before the push, so that the dialog does not remain on top of the drive's
                // page.
                host->close(DialogCloudHelpWidget::tag);
                if (context_.router != nullptr) {
                    // The route follows the captured drive. openBaidu() itself sets only
                    // baiduCloud, but the platform is shared, so the other drive has its route
                    // here too.
                    context_.router->push(drive == EnumCloudPlatform::baiduCloud ? baiduRoute
                                                                                 : QStringLiteral("/home/cloud/mobileCloud"));
                }
            });
            return dialog;
        },
        std::move(options));
}

void CloudPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void CloudPage::retranslate()
{
    title_->setText(cloudText(this, QStringLiteral("cloud.allCloud")));
    tileName_->setText(cloudText(this, QStringLiteral("cloud.baiduCloud")));
    tileButton_->setLabel(cloudText(this, QStringLiteral("cloud.loginBaiduCloud")));
}

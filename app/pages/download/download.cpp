/*
 * Builds the offline-download page and ties its two mode buttons to the tabs and the DownloadSdk.
 * The constructor settles the controller first, because the buttons and both pages depend on it,
 * then fills the tabs and starts to follow the device's switch. Pressing a button changes
 * m3u8Selected_, repaints both buttons and picks the tab. The destructor ends the polls and takes
 * back the registration.
 */
#include "app/pages/download/download.h"

#include "app/pages/download/aria2.h"
#include "app/pages/download/download_sdk.h"
#include "app/pages/download/m3u8.h"
#include "app/pages/widgets/top_header/top_header_widget.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/min_size.h"
#include "nas_core/widgets/my_button.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/model/strategy_model.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int modeButtonHeight = 45;
constexpr int m3u8ButtonWidth = 245;
constexpr int btButtonWidth = 150;
constexpr int minimumPageWidth = 1300;
constexpr int minimumPageHeight = 680;

ControllerRegistry& registryOf(const PageContext& context)
{
    return context.controllers != nullptr ? *context.controllers : ControllerRegistry::global();
}

MyButton* modeButton(int width, std::function<void()> onPressed, QWidget* parent)
{
    MyButton::Options options;
    // Half the height gives round ends: 45 / 2 is 22 in whole numbers.
    options.radius = modeButtonHeight / 2;
    options.minWidth = width;
    options.minHeight = modeButtonHeight;
    options.fontSize = 14;
    options.onPressed = std::move(onPressed);
    options.padding = QMargins(18, 0, 18, 0);
    // At least the width the design gives; wider when a language's label needs it.
    auto* button = new MyButton(std::move(options), parent);
    button->setFixedHeight(modeButtonHeight);
    return button;
}

} // namespace

Download::Download(const PageContext& context, std::shared_ptr<UserRepository> users, std::shared_ptr<StrategyModel> strategy,
    QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , strategy_(strategy)
    , tabs_(new QStackedWidget)
{
    setObjectName(QStringLiteral("download"));
    DownloadSdk::Services services = DownloadSdk::defaultServices();
    // Copied, not moved: the header below still needs users, and the move into it comes last.
    services.users = users;
    services.strategy = strategy;
    const auto own = std::make_shared<DownloadSdk>(std::move(services));
    // put answers with the controller to use, which need not be the one passed in. ownsController_
    // is then false, and the destructor leaves the registration alone.
    controller_ = registryOf(context_).put(own);
    ownsController_ = controller_ == own;
    // The tab pages are fixed now; the m3u8 button follows the switch from here on.
    const bool sniffing = controller_->isSniffDownEnable();

    TopHeaderWidget::Options options;
    options.padding = QMargins(24, 12, 16, 8);
    // The button members are null until this has run, which is why followSwitch and restyleButtons
    // check them. New buttons are fitted to the switch and the selection before they are handed
    // over.
    options.leading = [this](int) -> QWidget* {
        auto* buttons = new QWidget;
        buttons->setObjectName(QStringLiteral("downloadModes"));
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        m3u8Button_ = modeButton(m3u8ButtonWidth, [this] { pressM3u8(); }, buttons);
        m3u8Button_->setObjectName(QStringLiteral("m3u8Mode"));
        gap_ = new QWidget(buttons);
        gap_->setFixedWidth(10);
        btButton_ = modeButton(btButtonWidth, [this] { pressBt(); }, buttons);
        btButton_->setObjectName(QStringLiteral("btMode"));
        row->addWidget(m3u8Button_);
        row->addWidget(gap_);
        row->addWidget(btButton_);
        row->addStretch(1);
        followSwitch();
        restyleButtons();
        return buttons;
    };
    // The header spans the width shown, with every entry in reach; the lists under it keep the
    // page's minimum size and scroll inside it.
    auto* header = new TopHeaderWidget(context_, std::move(users), strategy, std::move(options), this);
    // The order of adding fixes the tab numbers: with the m3u8 page it is 0 and Aria2 is 1;
    // without it Aria2 is 0.
    if (sniffing) {
        m3u8_ = new M3u8(context_, controller_);
        tabs_->addWidget(m3u8_);
    }
    aria2_ = new Aria2(context_, controller_);
    tabs_->addWidget(aria2_);
    header->setTabContent(tabs_);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(header);
    // The header counts towards the 680: a header 80 high leaves the tabs a minimum of 600.
    outer->addWidget(new MinSize(tabs_, minimumPageWidth, minimumPageHeight - header->sizeHint().height(), this), 1);

    followSwitch();
    if (strategy_ != nullptr) {
        // The notification lasts only as long as the returned object, so it is kept as a member
        // and ends with the page.
        switchNotifier_ = strategy_->bindableIsSniffDownEnable().addNotifier([this] { followSwitch(); });
    }
    restyleButtons();
    // After the first frame: without the switch the BT button is the selected one.
    if (!sniffing) {
        QTimer::singleShot(0, this, [this] {
            m3u8Selected_ = false;
            restyleButtons();
        });
    }
}

Download::~Download()
{
    // The controller may outlive the page when others share it, so its polls are stopped here and
    // not left to its destructor.
    controller_->stopTimer();
    controller_->setM3u8Polling(false);
    if (ownsController_) {
        registryOf(context_).remove<DownloadSdk>();
    }
}

int Download::currentTab() const
{
    return tabs_->currentIndex();
}

void Download::followSwitch()
{
    // The gap goes with the button, so that the BT button moves to the left edge. Only visibility
    // changes here; no tab is added or removed.
    const bool shown = controller_->isSniffDownEnable();
    if (m3u8Button_ != nullptr) {
        m3u8Button_->setVisible(shown);
        gap_->setVisible(shown);
    }
}

void Download::pressM3u8()
{
    m3u8Selected_ = true;
    restyleButtons();
    tabs_->setCurrentIndex(0);
}

void Download::pressBt()
{
    m3u8Selected_ = false;
    restyleButtons();
    // This ends the program's one aria2 poll, whichever controller owns it.
    controller_->stopTimer();
    // Without the m3u8 page Aria2 is the only tab, so there is no index 1 to go to.
    if (m3u8_ != nullptr) {
        tabs_->setCurrentIndex(1);
    }
}

// Sets the labels as well as the colours, which is why changeEvent needs only this call. The
// selected button is given onAccent and accent, the other accent and transparent; the border is
// the same for both.
void Download::restyleButtons()
{
    if (m3u8Button_ == nullptr || btButton_ == nullptr) {
        return;
    }
    const NasPalette& palette = NasPalette::current();
    const auto& t = nas_file_manager::t();
    const auto paint = [&palette](MyButton* button, bool selected) {
        button->setColors(selected ? palette.onAccent : palette.accent, selected ? palette.accent : QColor(Qt::transparent),
            ButtonSide {palette.accent, 1});
    };
    paint(m3u8Button_, m3u8Selected_);
    paint(btButton_, !m3u8Selected_);
    m3u8Button_->setLabel(t.onlineDownload().m3u8Download());
    btButton_->setLabel(t.main().BTOfflineDownload());
}

void Download::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        restyleButtons();
    }
}

/*
 * Shows the SMB settings as a stack of two pages, a notice that the service is off and a scrolling
 * body with the controls. Clicks open a dialog where needed and then run a SambaSdk coroutine,
 * mostly through runWithLoading(), which also reports the outcome. State comes back through the
 * controller's observable values to follow(), which picks the stack page and repaints the rest.
 * Messages leave the page as toastRequested signals and are not shown here. load() makes the first
 * reading, and until it has finished the notice is held back.
 */
#include "app/pages/setting/share/samba_tab_page.h"

#include "app/pages/setting/share/flag_switch.h"
#include "app/pages/setting/share/samba_sdk.h"
#include "app/pages/setting/share/time_machine_section.h"
#include "app/pages/setting/widgets/see_through_scroll.h"
#include "app/util/label_text.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>

namespace samba_tab {

namespace {

// Made without a caption; retranslate() supplies the text.
QPushButton* linkButton(QWidget* parent)
{
    auto* link = new QPushButton(parent);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("border: none; color: %1; background: transparent;").arg(cssColor(NasPalette::current().accent)));
    return link;
}

QLabel* headingLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: %1;").arg(cssColor(NasPalette::current().heading)));
    return label;
}

// The cards share one object name because the style rule selects by it. Without the selector the
// border would also be drawn around the labels inside.
QFrame* card(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("sambaCard"));
    frame->setStyleSheet(QStringLiteral("#sambaCard { border: 1px solid %1; border-radius: 10px; }").arg(cssColor(NasPalette::current().divider)));
    return frame;
}

} // namespace

// C++ initialises members in the order of their declaration, not of this list. closed_ and sdk_
// must therefore be declared before closedText_ and timeMachine_, whose initialisers use them.
SambaPage::SambaPage(const PageContext& context, std::shared_ptr<SambaSdk> sdk, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , sdk_(std::move(sdk))
    , stack_(new QStackedWidget(this))
    , closed_(new QWidget(this))
    , closedText_(new QLabel(closed_))
    , heading_(headingLabel(this))
    , enabling_(new QLabel(this))
    , switch_(new FlagSwitch(this))
    , userLine_(new QLabel(this))
    , copyUser_(linkButton(this))
    , password_(new QPushButton(this))
    , timeMachine_(new TimeMachineSection(context, sdk_.get(), this))
    , methodHeading_(headingLabel(this))
    , macSteps_(new QLabel(this))
    , macUrl_(new QLabel(this))
    , windowsSteps_(new QLabel(this))
    , windowsUrl_(new QLabel(this))
    , noteHeading_(headingLabel(this))
    , note_(new QLabel(this))
    , copyCommand_(linkButton(this))
{
    setObjectName(QStringLiteral("sambaTabPage"));
    setMinimumWidth(720);
    const NasPalette& palette = NasPalette::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(stack_);

    auto* closedColumn = new QVBoxLayout(closed_);
    closedColumn->addStretch(1);
    auto* closedIcon = new QLabel(closed_);
    closedIcon->setPixmap(AssetLoader::pixmap(QStringLiteral("mine/icon_samba_service_close"), QSize(120, 120), devicePixelRatioF()));
    closedColumn->addWidget(closedIcon, 0, Qt::AlignHCenter);
    closedText_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(palette.danger)));
    closedColumn->addWidget(closedText_, 0, Qt::AlignHCenter);
    closedColumn->addStretch(1);
    // The notice has to be added before the scroll area: follow() reaches the latter as widget(1).
    stack_->addWidget(closed_);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(16);

    QFrame* service = card(body);
    auto* serviceColumn = new QVBoxLayout(service);
    serviceColumn->setContentsMargins(20, 16, 20, 16);
    serviceColumn->addWidget(heading_);
    auto* enableRow = new QHBoxLayout;
    enabling_->setWordWrap(true);
    enabling_->setTextFormat(Qt::RichText);
    enableRow->addWidget(enabling_, 1);
    switch_->setObjectName(QStringLiteral("sambaSwitch"));
    enableRow->addWidget(switch_);
    serviceColumn->addLayout(enableRow);
    auto* userRow = new QHBoxLayout;
    userLine_->setObjectName(QStringLiteral("sambaUserLine"));
    userRow->addWidget(userLine_);
    copyUser_->setObjectName(QStringLiteral("sambaCopyUser"));
    userRow->addWidget(copyUser_);
    userRow->addStretch(1);
    serviceColumn->addLayout(userRow);
    password_->setObjectName(QStringLiteral("sambaPassword"));
    password_->setCursor(Qt::PointingHandCursor);
    serviceColumn->addWidget(password_, 0, Qt::AlignLeft);
    // A hairline of the cards' colour, not the style's sunken line.
    auto* divider = new QFrame(service);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(cssColor(NasPalette::current().divider)));
    serviceColumn->addWidget(divider);
    serviceColumn->addWidget(timeMachine_);
    column->addWidget(service);

    column->addWidget(methodHeading_);
    auto* boxes = new QHBoxLayout;
    // Both boxes come from one body, with the flag choosing object names and the address to copy.
    // Adding the member labels to a layout inside the box also makes the box their parent.
    for (auto [name, steps, url, isMac] : {std::tuple {QStringLiteral("Mac"), macSteps_, macUrl_, true},
             std::tuple {QStringLiteral("Windows"), windowsSteps_, windowsUrl_, false}}) {
        QFrame* box = card(body);
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->addWidget(headingLabel(box));
        // The heading is fetched back as item 0 of the layout, so nothing may be added to the box
        // before it. The two system names are not translated, which is why retranslate() does not
        // set them.
        qobject_cast<QLabel*>(boxColumn->itemAt(0)->widget())->setText(name);
        boxColumn->addWidget(steps);
        auto* urlRow = new QHBoxLayout;
        url->setObjectName(isMac ? QStringLiteral("sambaMacUrl") : QStringLiteral("sambaWindowsUrl"));
        urlRow->addWidget(url, 1);
        auto* copyIcon = new QPushButton(box);
        copyIcon->setObjectName(isMac ? QStringLiteral("sambaCopyMac") : QStringLiteral("sambaCopyWindows"));
        copyIcon->setFlat(true);
        copyIcon->setCursor(Qt::PointingHandCursor);
        copyIcon->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("mine/icon_copy"), QSize(16, 16), devicePixelRatioF())));
        const bool mac = isMac;
        // The flag is captured, not the address, so a click copies the address of that moment.
        connect(copyIcon, &QPushButton::clicked, this, [this, mac] {
            copy(mac ? sdk_->macSambaUrl.value() : sdk_->windowsSambaUrl.value());
        });
        urlRow->addWidget(copyIcon);
        boxColumn->addLayout(urlRow);
        boxes->addWidget(box, 1);
    }
    column->addLayout(boxes);
    column->addWidget(noteHeading_);
    auto* noteRow = new QHBoxLayout;
    note_->setWordWrap(true);
    noteRow->addWidget(note_, 1);
    copyCommand_->setObjectName(QStringLiteral("sambaCopyCommand"));
    noteRow->addWidget(copyCommand_, 0, Qt::AlignBottom);
    column->addLayout(noteRow);
    column->addStretch(1);
    scroll->setWidget(body);
    seeThrough(*scroll);
    stack_->addWidget(scroll);

    connect(switch_, &FlagSwitch::asked, this, &SambaPage::askSwitch);
    connect(password_, &QPushButton::clicked, this, &SambaPage::pressPassword);
    connect(copyUser_, &QPushButton::clicked, this, [this] { copy(sdk_->userName()); });
    connect(copyCommand_, &QPushButton::clicked, this, [this] { copy(QString::fromLatin1(SambaSdk::cacheCommand)); });
    // The section's signals are passed on as the page's own, so the owner has just one object to
    // connect to.
    connect(timeMachine_, &TimeMachineSection::toastRequested, this, &SambaPage::toastRequested);
    connect(timeMachine_, &TimeMachineSection::openFolderRequested, this, &SambaPage::openFolderRequested);
    // These four values are the ones follow() paints from. They are connected before the requests
    // below, so the first answers already reach it.
    for (Observable* value : std::initializer_list<Observable*> {&sdk_->isStart, &sdk_->isAccountStart, &sdk_->windowsSambaUrl, &sdk_->macSambaUrl}) {
        connect(value, &Observable::changed, this, &SambaPage::follow);
    }
    const SambaSdk::Services& services = sdk_->services();
    // Without a repository or user information the disk sizes are passed as 0 and 0.
    const auto info = services.users != nullptr ? services.users->userInfo() : std::nullopt;
    timeMachine_->setTarget(TimeMachineSection::defaultTarget(info ? info->disksizeMbytes : 0, info ? info->diskfreeMbytes : 0));
    // Gives the labels their text and paints the starting state before any answer is there.
    retranslate();
    auto starting = sdk_->onInit();
    Q_UNUSED(starting);
    // Both tasks are dropped on purpose of not waiting: a QCoro task is already running when it is
    // returned and continues without its Task object.
    auto loading = load();
    Q_UNUSED(loading);
}

std::shared_ptr<SambaSdk> SambaPage::defaultController(std::shared_ptr<UserRepository> users)
{
    return std::make_shared<SambaSdk>(SambaVariant::tab, SambaSdk::Services {std::move(users)});
}

QCoro::Task<> SambaPage::load()
{
    const PageGuard alive {this};
    // Kept in the coroutine's frame, this pointer holds the controller across both awaits even if
    // the page is destroyed meanwhile.
    const std::shared_ptr<SambaSdk> sdk = sdk_;
    DialogUtil::showCustomLoadingDialog(QStringLiteral("loading..."));
    auto status = sdk->getSambaStatus();
    co_await std::move(status);
    // The box is closed before the guard is tested, or it would remain when the page has gone. The
    // status outcome itself is dropped, so a failed first reading raises no toast.
    DialogUtil::dismissCustomLoadingDialog();
    if (!alive) {
        co_return;
    }
    auto reading = sdk->getTimeMachine();
    co_await std::move(reading);
    if (!alive) {
        co_return;
    }
    // The size can be filled in only after getTimeMachine() has stored a record. A size of -1, no
    // limit, gives an empty field, and 500 gives "500". If it cannot be read, the field is left
    // alone and loading still completes.
    if (const auto record = sdk->timeMachine()) {
        try {
            timeMachine_->setSizeText(record->size() == -1 ? QString() : QString::number(record->size()));
        } catch (const std::exception&) {
            Log::e(QStringLiteral("SambaPage: the Time Machine size could not be read"));
        }
    }
    // Until now isStart may have been false merely because nothing was read, and a member would
    // have seen the notice for a moment. loading_ is not an observable value, so follow() has to
    // be called by hand.
    loading_ = false;
    follow();
}

// The task passed in is already running, since QCoro starts it when the argument is evaluated; the
// box covers the wait for its answer. The toast text is emitted even when empty. remindSetPassword
// is not looked at, because the tab variant does not set it.
void SambaPage::runWithLoading(const QString& text, QCoro::Task<SambaOutcome> work)
{
    DialogUtil::showCustomLoadingDialog(text);
    const PageGuard alive {this};
    // The loading box goes whatever becomes of the page.
    QCoro::connect(std::move(work), QCoreApplication::instance(), [this, alive](const SambaOutcome& outcome) {
        DialogUtil::dismissCustomLoadingDialog();
        if (alive) {
            emit toastRequested(outcome.toast);
        }
    });
}

// The dialog takes the subtitle first and the title last, the reverse of this method's parameters.
void SambaPage::askPasswords(const QString& title, const QString& subtitle, std::function<void(QString)> then)
{
    DialogUtil::showDoubleInputDialog(subtitle, std::move(then), title);
}

void SambaPage::askSwitch(bool on)
{
    const auto& mine = nas_file_manager::t().mine();
    const PageGuard alive {this};
    const std::shared_ptr<SambaSdk> sdk = sdk_;
    const bool administrator = sdk->isAdministrator();
    // What the switch stands for depends on the user: the service for an administrator, the own
    // account for a member. follow() uses the same choice to set it, and the two must agree or a
    // click would be taken for the wrong direction.
    const bool flag = administrator ? sdk->isStart.value() : sdk->isAccountStart.value();
    if (!on && flag) {
        DialogUtil::showCommonNormalDialog(mine.reminder(), mine.closingServiceSmbDisconnect(), {}, this,
            [this, alive, sdk, administrator](std::optional<bool> answer) {
                // Only a yes goes on; a refusal and a dialog closed without an answer both end
                // here.
                if (!alive || answer != std::optional<bool>(true)) {
                    return;
                }
                if (administrator) {
                    runWithLoading(nas_file_manager::t().mine().stoppingService(), sdk->stopSambaService());
                } else {
                    // With the page as context, QCoro drops the callback once the page is
                    // destroyed, so the lambda needs no guard. No loading box is shown on this
                    // path, so none has to be closed.
                    QCoro::connect(sdk->delSambaAccount(), this, [this](const SambaOutcome& outcome) { emit toastRequested(outcome.toast); });
                }
            });
        return;
    }
    // What remains after this line is a request to switch on something that is off.
    if (!on || flag) {
        return;
    }
    askPasswords(mine.startSambaService(), mine.setSambaAccessPwd(), [this, alive, sdk, administrator](QString pwd) {
        if (!alive) {
            return;
        }
        // The administrator's password goes only after the service started.
        runWithLoading(nas_file_manager::t().mine().startingService() + QStringLiteral("..."),
            administrator ? sdk->startWithPassword(std::move(pwd)) : sdk->addSambaAccount(std::move(pwd), false));
    });
}

void SambaPage::pressPassword()
{
    // The button stays visible while the service is off, greyed by follow(), and a click on it
    // ends here.
    if (!sdk_->isStart.value()) {
        return;
    }
    const auto& mine = nas_file_manager::t().mine();
    // Read once before the dialog, so that its subtitle, the loading text and the call made
    // afterwards match.
    const bool active = sdk_->isAccountStart.value();
    const PageGuard alive {this};
    const std::shared_ptr<SambaSdk> sdk = sdk_;
    askPasswords(mine.passwordChecking(), active ? mine.changePassword() : nas_file_manager::t().login().setPassword(),
        [this, alive, sdk, active](QString pwd) {
            if (!alive) {
                return;
            }
            const auto& texts = nas_file_manager::t().mine();
            // The true marks a password set on a running service, so the success toast says that
            // the password was set.
            runWithLoading(active ? texts.changingPassword() : texts.settingPassword(),
                active ? sdk->updateSambaPassword(std::move(pwd)) : sdk->addSambaAccount(std::move(pwd), true));
        });
}

void SambaPage::copy(const QString& text)
{
    // Addresses have to pass isShowable(), which also rejects the "--" placeholder of this
    // variant. The command and the user name are let through, and since the name may be empty the
    // next test is still needed.
    if (!SambaSdk::isShowable(text) && text != QString::fromLatin1(SambaSdk::cacheCommand) && text != sdk_->userName()) {
        return;
    }
    if (text.isEmpty()) {
        return;
    }
    QGuiApplication::clipboard()->setText(text);
    emit toastRequested(nas_file_manager::t().file().copySuccess() + QLatin1Char(' ') + text);
}

// Repaints from the controller's current values and keeps none of its own, so it can be called at
// any time and in any order of changes.
void SambaPage::follow()
{
    const bool start = sdk_->isStart.value();
    const bool account = sdk_->isAccountStart.value();
    const bool administrator = sdk_->isAdministrator();
    // The notice is for a member, after loading, with the service off. An administrator keeps the
    // body in that state because the switch to start the service is on it.
    stack_->setCurrentWidget(!loading_ && !start && !administrator ? closed_ : stack_->widget(1));
    switch_->setOn(administrator ? start : account);
    copyUser_->setVisible(account);
    copyCommand_->setVisible(account);
    const auto& mine = nas_file_manager::t().mine();
    // Reads as (service off or account on). With the service on and no account the caption offers
    // to set a password; in the other cases it offers to change it, greyed while the service is
    // off.
    password_->setText(!start || account ? mine.changePassword() : nas_file_manager::t().login().setPassword());
    const NasPalette& palette = NasPalette::current();
    const QString text = cssColor(start ? palette.text : palette.placeholder);
    password_->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 6px; padding: 6px 14px; color: %2; }")
            .arg(cssColor(palette.border), cssColor(start ? palette.heading : palette.placeholder)));
    // These labels share one colour, the normal text colour with the service on and the
    // placeholder colour with it off.
    for (QLabel* label : {userLine_, macSteps_, windowsSteps_, note_, macUrl_, windowsUrl_}) {
        label->setStyleSheet(QStringLiteral("color: %1;").arg(text));
    }
    const auto shown = [](const QString& address) { return SambaSdk::isShowable(address) ? address : QStringLiteral("--"); };
    macUrl_->setText(shown(sdk_->macSambaUrl.value()));
    windowsUrl_->setText(shown(sdk_->windowsSambaUrl.value()));
    userLine_->setText(mine.localSambaUsername() + sdk_->userName() + QStringLiteral("    ") + label_text::withColon(mine.defaultPort(), nas_file_manager::t()) + QStringLiteral("445"));
    // The section works on the same controller and is refreshed along with the page.
    timeMachine_->follow();
}

void SambaPage::retranslate()
{
    const auto& mine = nas_file_manager::t().mine();
    const auto& common = nas_file_manager::t().common();
    heading_->setText(mine.smbService());
    // The label interprets rich text, so the translations are escaped: a "<" or "&" in them would
    // otherwise be read as markup. The span is added unescaped and colours just the second
    // sentence.
    enabling_->setText(mine.afterEnablingSambaService().toHtmlEscaped() + label_text::comma(nas_file_manager::t()) + QStringLiteral("<span style=\"color: %1;\">").arg(cssColor(NasPalette::current().danger))
        + mine.usersMustEnterNas().toHtmlEscaped() + QStringLiteral("</span>"));
    copyUser_->setText(QLatin1Char(' ') + common.copy());
    copyCommand_->setText(QLatin1Char(' ') + common.copy());
    closedText_->setText(mine.sambaIsOffContactAdminEnable());
    methodHeading_->setText(mine.connectionMethod());
    const QString arrow = QStringLiteral("   >>>   ");
    macSteps_->setText(QStringLiteral("1.") + mine.finder() + arrow + QStringLiteral("2.") + mine.go() + arrow + QStringLiteral("3.") + mine.connectServer());
    windowsSteps_->setText(QStringLiteral("1.") + mine.file() + arrow + QStringLiteral("2.") + mine.enterAddress());
    noteHeading_->setText(mine.note());
    note_->setText(mine.sambaCommandCache() + QString::fromLatin1(SambaSdk::cacheCommand));
    timeMachine_->retranslate();
    // Comes last because the user line and the password caption, which also hold translated words,
    // are written there.
    follow();
}

void SambaPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

} // namespace samba_tab

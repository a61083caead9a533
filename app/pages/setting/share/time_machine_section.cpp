/*
 * Shows the Time Machine switch, folder buttons and two expandable help texts, and carries out
 * their actions through a SambaSdk pointer that may be null. Turning the switch on only opens the
 * size dialog; its confirmation runs confirmSize, which starts Time Machine, while turning it off
 * stops Time Machine directly. The displayed state comes from the SDK's observables, each change
 * of which runs follow. Requests can outlast the widget, so a PageGuard is tested after a wait
 * before members are used.
 */
#include "app/pages/setting/share/time_machine_section.h"

#include "app/pages/setting/share/flag_switch.h"
#include "app/pages/setting/share/samba_sdk.h"
#include "app/pages/setting/share/time_machine_rules.h"
#include "app/pages/setting/share/time_machine_size_dialog.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The frame itself comes from the style sheet set in follow, because its text colour depends on
// whether the service runs.
QPushButton* framedButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton* expanderHeading(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("text-align: left; border: none; font-weight: bold; color: %1;")
            .arg(cssColor(NasPalette::current().heading)));
    return button;
}

} // namespace

TimeMachineSection::TimeMachineSection(const PageContext& context, SambaSdk* sdk, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , sdk_(sdk)
    , title_(new QLabel(QStringLiteral("Time Machine"), this))
    , switch_(new FlagSwitch(this))
    , tip_(new QLabel(this))
    , folderHeading_(new QLabel(this))
    , showFolder_(framedButton(this))
    , setSize_(framedButton(this))
    , descHeading_(expanderHeading(this))
    , desc_(new QLabel(this))
    , useHeading_(expanderHeading(this))
    , use_(new QLabel(this))
{
    switch_->setObjectName(QStringLiteral("timeMachineSwitch"));
    showFolder_->setObjectName(QStringLiteral("timeMachineShowFolder"));
    setSize_->setObjectName(QStringLiteral("timeMachineSetSize"));
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    title_->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: %1;").arg(cssColor(palette.heading)));
    head->addWidget(title_);
    head->addStretch(1);
    head->addWidget(switch_);
    column->addLayout(head);
    tip_->setWordWrap(true);
    column->addWidget(tip_);
    folderHeading_->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(cssColor(palette.heading)));
    column->addWidget(folderHeading_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(showFolder_);
    buttons->addWidget(setSize_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    for (auto [heading, text] : {std::pair {descHeading_, desc_}, std::pair {useHeading_, use_}}) {
        column->addWidget(heading);
        text->setWordWrap(true);
        text->setVisible(false);
        column->addWidget(text);
        // A plain copy of the pointer, since lambdas could not capture a structured binding before
        // C++20.
        QLabel* shown = text;
        connect(heading, &QPushButton::clicked, this, [this, shown] {
            shown->setVisible(!shown->isVisible());
            // Has to come after the visibility change, because retranslate picks the arrow in the
            // heading from it.
            retranslate();
        });
    }

    connect(switch_, &FlagSwitch::asked, this, &TimeMachineSection::askSwitch);
    connect(showFolder_, &QPushButton::clicked, this, [this] {
        if (sdk_ == nullptr || !sdk_->isTimeMachineEnable.value()) {
            return;
        }
        const auto record = sdk_->timeMachine();
        QString dir;
        try {
            // A missing record, a dir() that throws and an empty folder all end as an empty
            // string, which opens "/" below.
            dir = record.has_value() ? record->dir() : QString();
        } catch (const std::exception&) {
            dir.clear();
        }
        emit openFolderRequested(dir.isEmpty() ? QStringLiteral("/") : dir);
    });
    connect(setSize_, &QPushButton::clicked, this, [this] {
        if (sdk_ != nullptr && sdk_->isTimeMachineEnable.value()) {
            openSizeDialog();
        }
    });
    if (sdk_ != nullptr) {
        // Both service flags are watched because hasSmbAccess reads one or the other depending on
        // the user's role.
        for (Observable* value : std::initializer_list<Observable*> {&sdk_->isTimeMachineEnable, &sdk_->isStart, &sdk_->isAccountStart}) {
            connect(value, &Observable::changed, this, &TimeMachineSection::follow);
        }
    }
    // Also sets the initial switch, colours and enabled states, since retranslate ends with
    // follow.
    retranslate();
}

TimeMachineTarget TimeMachineSection::defaultTarget(qint64 diskSizeMbytes, qint64 diskFreeMbytes)
{
    TimeMachineTarget target;
    target.label = nas_file_manager::t().timemachine().timemachineDefFolder();
    constexpr qint64 mebibyte = 1'048'576;
    // The largest count of mebibytes that still fits in 64 bits as bytes, 8796093022207. Clamping
    // to it before multiplying prevents overflow, and a negative size becomes 0; 1024 gives
    // 1073741824 bytes.
    constexpr qint64 most = std::numeric_limits<qint64>::max() / mebibyte;
    target.size = std::clamp<qint64>(diskSizeMbytes, 0, most) * mebibyte;
    target.fsavail = std::clamp<qint64>(diskFreeMbytes, 0, most) * mebibyte;
    target.absolutePath = QStringLiteral("/");
    return target;
}

bool TimeMachineSection::hasSmbAccess() const
{
    if (sdk_ == nullptr) {
        return false;
    }
    // An administrator is judged by the service itself, anyone else by their own account's access.
    return sdk_->isAdministrator() ? sdk_->isStart.value() : sdk_->isAccountStart.value();
}

void TimeMachineSection::askSwitch(bool on)
{
    if (sdk_ == nullptr) {
        return;
    }
    // Tested before the direction is looked at, so without SMB access a request to turn off also
    // ends in this toast.
    if (!hasSmbAccess()) {
        emit toastRequested(nas_file_manager::t().timemachine().timemachineOpenTip());
        return;
    }
    if (on) {
        openSizeDialog();
        return;
    }
    DialogUtil::showCustomLoadingDialog(QString());
    const PageGuard alive {this};
    // The application is the context instead of this section, so the loading dialog is dismissed
    // even if the section is destroyed while the request runs. The guard then protects only the
    // toast, which needs the section.
    QCoro::connect(sdk_->stopTimeMachine(), QCoreApplication::instance(), [this, alive](const SambaOutcome& outcome) {
        DialogUtil::dismissCustomLoadingDialog();
        if (alive) {
            emit toastRequested(outcome.toast);
        }
    });
}

void TimeMachineSection::openSizeDialog()
{
    if (context_.dialogs == nullptr || sdk_ == nullptr) {
        return;
    }
    const PageGuard alive {this};
    context_.dialogs->show(sizeDialogTag, [this, alive]() -> QWidget* {
        // Opens with the size last started successfully, or an empty one if that start had no
        // limit.
        auto* dialog = new TimeMachineSizeDialog(sdk_, target_, sizeText_);
        // Captures only the host pointer, so cancelling works without the section.
        connect(dialog, &TimeMachineSizeDialog::cancelled, dialog, [dialogs = context_.dialogs] { dialogs->close(sizeDialogTag); });
        // The connection ends with the dialog, but the section may be destroyed before it, hence
        // the guard.
        connect(dialog, &TimeMachineSizeDialog::confirmed, dialog, [this, alive, dialog](bool limited, const QString& digits, const QString& unit) {
            if (!alive) {
                return;
            }
            // A refused input empties the field; the check itself toasts.
            if (!TimeMachineRules::isValidInput(limited, digits, unit, target_.fsavail)) {
                dialog->clearSize();
            }
            // A QCoro task starts running at once and goes on after its Task object is dropped, so
            // ignoring the result does not cancel the request.
            auto confirming = confirmSize(limited, digits, unit);
            Q_UNUSED(confirming);
        });
        return dialog;
    });
}

// The strings are taken by value so that the coroutine frame keeps its own copies; references to
// the signal's arguments could dangle after the first suspension. Returns true only if the start
// succeeded and the section still exists.
QCoro::Task<bool> TimeMachineSection::confirmSize(bool limited, QString digits, QString unit)
{
    const PageGuard alive {this};
    if (!TimeMachineRules::isValidInput(limited, digits, unit, target_.fsavail)) {
        emit toastRequested(nas_file_manager::t().timemachine().timemachineSizeError());
        co_return false;
    }
    DialogUtil::showCustomLoadingDialog(QString());
    // Without a limit "-1" is sent in place of the digits, whatever the field contains; the unit
    // is passed on unchanged.
    auto starting = sdk_->startTimeMachine(limited ? digits : QStringLiteral("-1"), unit, target_.absolutePath);
    const SambaOutcome outcome = co_await std::move(starting);
    // Comes before the guard test, because the loading dialog must go away even when the section
    // no longer exists.
    DialogUtil::dismissCustomLoadingDialog();
    if (!alive) {
        co_return false;
    }
    if (outcome.ok) {
        // Remembered only on success. After a failure the size dialog stays open with a toast, so
        // the user can try again.
        sizeText_ = limited ? digits : QString();
        if (context_.dialogs != nullptr) {
            context_.dialogs->close(sizeDialogTag);
        }
    } else {
        emit toastRequested(outcome.toast);
    }
    co_return outcome.ok;
}

void TimeMachineSection::follow()
{
    if (sdk_ == nullptr) {
        return;
    }
    // Both conditions are needed: Time Machine enabled while the user has no SMB access is shown
    // as off.
    switch_->setOn(sdk_->isTimeMachineEnable.value() && hasSmbAccess());
    const NasPalette& palette = NasPalette::current();
    const QString style = QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 6px; padding: 6px 14px; color: %2; }")
                              .arg(cssColor(palette.border), cssColor(sdk_->isStart.value() ? palette.heading : palette.placeholder));
    showFolder_->setStyleSheet(style);
    setSize_->setStyleSheet(style);
    // They act only while Time Machine is on: off, they are disabled as well as grey.
    showFolder_->setEnabled(sdk_->isTimeMachineEnable.value());
    setSize_->setEnabled(sdk_->isTimeMachineEnable.value());
    tip_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(sdk_->isStart.value() ? palette.text : palette.placeholder)));
}

void TimeMachineSection::retranslate()
{
    const auto& tm = nas_file_manager::t().timemachine();
    tip_->setText(tm.timemachineTip());
    folderHeading_->setText(tm.timemachineFolder());
    showFolder_->setText(tm.timemachineShowFolder());
    setSize_->setText(tm.timemachineSetSize());
    // The arrow mirrors the text's visibility: ▾ while it is shown, ▸ while it is folded.
    descHeading_->setText((desc_->isVisible() ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + tm.timemachineDesc());
    desc_->setText(tm.timemachineAllDesc());
    useHeading_->setText((use_->isVisible() ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + tm.timemachineUseDesc());
    use_->setText(tm.timemachineUseAllDesc());
    // Kept last so that one call brings both the texts and the state up to date.
    follow();
}

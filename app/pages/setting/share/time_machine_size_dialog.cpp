/*
 * Shows the Time Machine size choice as a view over two observables of the SambaSdk, isSizeLimited
 * and sizeUnit. Clicks write to those observables, and their changed signals run follow(), which
 * sets the controls again, so the choice is held in the SambaSdk and not in the boxes. The digits
 * stay in the line edit until OK hands them out in confirmed() together with the two values. The
 * dialog neither judges the amount nor closes itself; that is left to whoever receives its
 * signals.
 */
#include "app/pages/setting/share/time_machine_size_dialog.h"

#include "app/pages/setting/share/samba_sdk.h"
#include "app/pages/setting/share/time_machine_section.h"
#include "nas_core/format/file_size.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// The handlers below dereference sdk on every click, so it must not be null and must outlive the
// dialog. The target is only read here for its texts.
TimeMachineSizeDialog::TimeMachineSizeDialog(SambaSdk* sdk, const TimeMachineTarget& target, const QString& sizeText, QWidget* parent)
    : QFrame(parent)
    , sdk_(sdk)
    , limit_(new QCheckBox(this))
    , noLimit_(new QCheckBox(this))
    , size_(new QLineEdit(this))
    , unit_(new QPushButton(this))
    , ok_(new QPushButton(this))
{
    // The name has to match the selector in the style sheet, which keeps background and rounding
    // off the child widgets.
    setObjectName(QStringLiteral("timeMachineSizeDialog"));
    const NasPalette& palette = NasPalette::current();
    setStyleSheet(QStringLiteral("#timeMachineSizeDialog { background: %1; border-radius: 14px; }").arg(cssColor(palette.surface)));
    setMinimumSize(640, 420);
    const auto& tm = nas_file_manager::t().timemachine();
    const auto& common = nas_file_manager::t().common();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(14);
    auto* title = new QLabel(tm.timemachineFolderSetting(), this);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: bold;").arg(cssColor(palette.heading)));
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addWidget(new QLabel(tm.timemachineStorage() + getLabel(target), this));
    column->addWidget(new QLabel(tm.timemachineAvalibleVolume() + filesize(target.fsavail), this));
    auto* heading = new QLabel(tm.timemachineMaxAvalibleVolume(), this);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(cssColor(palette.heading)));
    column->addWidget(heading);
    auto* tip = new QLabel(tm.timemachineMaxAvalibleVolumeTip(), this);
    tip->setWordWrap(true);
    tip->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(palette.secondaryText)));
    column->addWidget(tip);

    auto* limitRow = new QHBoxLayout;
    limit_->setText(tm.timemachineLimit());
    limitRow->addWidget(limit_);
    size_->setObjectName(QStringLiteral("timeMachineSize"));
    size_->setPlaceholderText(tm.timemachineSizeHint());
    size_->setMaxLength(16);
    // An empty field also matches, so returnPressed, which needs acceptable input, is still
    // emitted for it and empty input reaches the receiver of confirmed().
    size_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,16}")), size_));
    size_->setInputMethodHints(Qt::ImhDigitsOnly);
    size_->setText(sizeText);
    limitRow->addWidget(size_, 1);
    unit_->setObjectName(QStringLiteral("timeMachineUnit"));
    limitRow->addWidget(unit_);
    column->addLayout(limitRow);
    noLimit_->setText(tm.timemachineNoLimit());
    column->addWidget(noLimit_);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(common.cancel(), this);
    ok_->setText(common.ok());
    ok_->setDefault(true);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(ok_, 1);
    column->addLayout(buttons);

    // The two boxes act as one choice: a click on the checked limit box passes false, which
    // follow() turns into "no limit" checked, so one of them stays on.
    connect(limit_, &QCheckBox::clicked, this, [this](bool on) { sdk_->isSizeLimited = on; });
    connect(noLimit_, &QCheckBox::clicked, this, [this](bool on) { sdk_->isSizeLimited = !on; });
    // The unit chooser toggles between the two units the device knows.
    connect(unit_, &QPushButton::clicked, this, [this] {
        // Any unit other than GB, not just TB, becomes GB.
        sdk_->sizeUnit = sdk_->sizeUnit.value() == QStringLiteral("GB") ? QStringLiteral("TB") : QStringLiteral("GB");
    });
    connect(cancel, &QPushButton::clicked, this, &TimeMachineSizeDialog::cancelled);
    connect(ok_, &QPushButton::clicked, this, [this] { emit confirmed(sdk_->isSizeLimited.value(), size_->text(), sdk_->sizeUnit.value()); });
    connect(size_, &QLineEdit::returnPressed, ok_, &QPushButton::click);
    connect(&sdk_->isSizeLimited, &Observable::changed, this, &TimeMachineSizeDialog::follow);
    connect(&sdk_->sizeUnit, &Observable::changed, this, &TimeMachineSizeDialog::follow);
    // Gives the boxes and the unit button their first state, which nothing above has set.
    follow();
}

// The path alone decides: a target at "/" gets the translated default name even if it carries a
// label.
QString TimeMachineSizeDialog::getLabel(const TimeMachineTarget& target)
{
    return target.absolutePath == QStringLiteral("/") ? nas_file_manager::t().timemachine().timemachineDefFolder() : target.label;
}

void TimeMachineSizeDialog::clearSize()
{
    size_->clear();
}

// setChecked() does not emit clicked, so updating the boxes here cannot write back to the SambaSdk
// and loop.
void TimeMachineSizeDialog::follow()
{
    const bool limited = sdk_->isSizeLimited.value();
    limit_->setChecked(limited);
    noLimit_->setChecked(!limited);
    size_->setEnabled(limited);
    unit_->setEnabled(limited);
    unit_->setText(sdk_->sizeUnit.value() + QStringLiteral(" ▾"));
}

// A QFrame lacks the default-button handling of a QDialog, so Return and keypad Enter are turned
// into an OK click here.
void TimeMachineSizeDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ok_->click();
        return;
    }
    QFrame::keyPressEvent(event);
}

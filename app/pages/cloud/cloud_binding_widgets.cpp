/*
 * Builds the widgets around a drive's account: the panel for an unbound drive, the sign-in card
 * and the strip of the bound account. They hold no binding logic. A press leaves as a signal, and
 * the owner pushes state back through setters such as setBusy() and setActiveTasks(). The
 * constructors create the drive's texts empty and end with retranslate(), which fills them in; a
 * LanguageChange event runs it again, so the wording has one source. The panel and the card take
 * their drive once, at construction, and baidu_ then picks icons and text keys.
 */
#include "app/pages/cloud/cloud_binding_widgets.h"

#include "app/pages/cloud/cloud_texts.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/circular_spinner.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Zero minimum width and zero padding let the button shrink to its text, so it sits flush with the
// account name above it like a link. The parent owns the button.
MyButton* linkButton(QWidget* parent, QColor colour, std::function<void()> onPressed)
{
    MyButton::Options options;
    options.textColor = colour;
    options.onPressed = std::move(onPressed);
    options.minWidth = 0;
    options.minHeight = 24;
    options.padding = QMargins(0, 0, 0, 0);
    return new MyButton(std::move(options), parent);
}

QString driveIcon(bool baidu)
{
    return baidu ? QStringLiteral("cloud/icon_baidu_cloud") : QStringLiteral("cloud/icon_mobile_cloud");
}

} // namespace

NotBoundAccountWidget::NotBoundAccountWidget(EnumCloudPlatform drive, QWidget* parent)
    : QWidget(parent)
    , baidu_(drive == EnumCloudPlatform::baiduCloud)
{
    setObjectName(QStringLiteral("cloudNotBound"));
    auto* column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(20);
    auto* icons = new QHBoxLayout();
    icons->setSpacing(16);
    // The stretches at both ends share the spare width, which keeps the three icons together in
    // the middle at any page width.
    icons->addStretch(1);
    icons->addWidget(new LoadAssetImage(driveIcon(baidu_), 64, 64, this));
    icons->addWidget(new LoadAssetImage(QStringLiteral("cloud/icon_each"), 32, 32, this), 0, Qt::AlignVCenter);
    icons->addWidget(new LoadAssetImage(QStringLiteral("menu/icon_mor_vek"), 64, 64, this));
    icons->addStretch(1);
    column->addLayout(icons);
    login_ = dialog_parts::filledButton(QString(), [this] { Q_EMIT loginRequested(); }, this, 320, 44, false);
    login_->setObjectName(QStringLiteral("cloudNotBoundLogin"));
    column->addWidget(login_, 0, Qt::AlignCenter);
    after_ = dialog_parts::body(QString(), this, Qt::AlignCenter);
    after_->setWordWrap(true);
    column->addWidget(after_);
    // Has to come last: it writes to login_ and after_, which are null until the lines above have
    // run.
    retranslate();
}

// Texts set from code do not follow a new translator by themselves. Qt announces one with
// LanguageChange, and the event still goes on to the base class.
void NotBoundAccountWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void NotBoundAccountWidget::retranslate()
{
    login_->setLabel(cloudText(this, baidu_ ? QStringLiteral("cloud.pleaseLoginBaiduCloud") : QStringLiteral("cloud.pleaseLoginMobileCloud")));
    after_->setText(cloudText(this, baidu_ ? QStringLiteral("cloud.afterLoggingIn") : QStringLiteral("cloud.afterLoggingInMobile")));
}

DialogBaiduLoginWidget::DialogBaiduLoginWidget(EnumCloudPlatform drive, QWidget* parent)
    : DialogCard(375, 536, 8, parent)
    , baidu_(drive == EnumCloudPlatform::baiduCloud)
{
    setObjectName(QStringLiteral("cloudLoginDialog"));
    auto* column = new QVBoxLayout(this);
    // No margin at the top and sides, so the coloured band reaches the card's edges. The texts
    // below bring their own 24 pixels left and right instead.
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(14);
    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("cloudLoginBand"));
    // The #cloudLoginBand selector ties the sheet to the band itself. Without it the background
    // and the rounded corners would also apply to the header label and the close button inside.
    // Only the top corners are rounded, since the band's lower edge runs straight across the card.
    band->setStyleSheet(QStringLiteral("#cloudLoginBand { background: %1; border-top-left-radius: 8px; border-top-right-radius: 8px; }")
                            .arg(cssColor(NasPalette::current().accent)));
    auto* bandRow = new QHBoxLayout(band);
    header_ = new QLabel(band);
    header_->setStyleSheet(QStringLiteral("color: %1; font-size: 16px;").arg(cssColor(NasPalette::current().surface)));
    bandRow->addWidget(header_);
    bandRow->addStretch(1);
    // The caption comes from Qt's own QPlatformTheme translations, not from the cloud texts.
    MyButton* close = dialog_parts::iconButton(QStringLiteral("login/icon_close_forgot_pwd"), 18,
        QCoreApplication::translate("QPlatformTheme", "Close"), [this] { Q_EMIT closeRequested(); }, band);
    close->setObjectName(QStringLiteral("cloudLoginClose"));
    bandRow->addWidget(close);
    column->addWidget(band);
    column->addSpacing(20);
    column->addWidget(new LoadAssetImage(driveIcon(baidu_), 80, 80, this), 0, Qt::AlignCenter);
    bind_ = dialog_parts::title(QString(), this, 16);
    bind_->setAlignment(Qt::AlignCenter);
    enjoy_ = dialog_parts::body(QString(), this, Qt::AlignCenter);
    notBound_ = dialog_parts::body(QString(), this, Qt::AlignCenter);
    for (QLabel* text : {bind_, enjoy_, notBound_}) {
        text->setWordWrap(true);
        text->setContentsMargins(24, 0, 24, 0);
        column->addWidget(text);
    }
    column->addStretch(1);
    // busy_ is read at the moment of the press. The button stays enabled while the sign-in page is
    // being asked for, and a press in that time simply emits nothing.
    login_ = dialog_parts::filledButton(QString(), [this] {
        if (!busy_) {
            Q_EMIT loginPressed();
        }
    }, this, 300, 44);
    login_->setObjectName(QStringLiteral("cloudLoginButton"));
    column->addWidget(login_, 0, Qt::AlignCenter);
    retranslate();
}

// Changes the flag and the button's wording together. The owner has to call it with false after a
// failure too, or the button goes on ignoring presses.
void DialogBaiduLoginWidget::setBusy(bool busy)
{
    busy_ = busy;
    const QString idle = baidu_ ? QStringLiteral("cloud.loginBaiduCloudAccount") : QStringLiteral("cloud.loginMobileCloudAccount");
    login_->setLabel(cloudText(this, busy ? QStringLiteral("cloud.loggingIn") : idle));
}

void DialogBaiduLoginWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    DialogCard::changeEvent(event);
}

void DialogBaiduLoginWidget::retranslate()
{
    header_->setText(cloudText(this, baidu_ ? QStringLiteral("cloud.baiduLogin") : QStringLiteral("cloud.mobileLogin")));
    bind_->setText(cloudText(this, baidu_ ? QStringLiteral("cloud.bindBaiduCloudAccount") : QStringLiteral("cloud.bindMobileCloudAccount")));
    enjoy_->setText(cloudText(this, QStringLiteral("cloud.enjoyOfflineDownloadService")));
    notBound_->setText(cloudText(this, QStringLiteral("cloud.accountNotBoundDevice")));
    // Run through setBusy() with the present flag, so that a language change in the middle of a
    // sign-in keeps the "logging in" wording instead of going back to the idle one.
    setBusy(busy_);
}

CloudUserWidget::CloudUserWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cloudUser"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 8, 24, 8);
    row->addWidget(new LoadAssetImage(QStringLiteral("mine/icon_mine_user_avatar"), 42, 42, this));
    auto* names = new QVBoxLayout();
    name_ = dialog_parts::title(QString(), this, 15);
    // The name comes from the account. With QLabel's automatic format a name such as "<b>x</b>"
    // would be drawn as markup.
    name_->setTextFormat(Qt::PlainText);
    unbind_ = linkButton(this, NasPalette::current().danger, [this] { Q_EMIT unbindRequested(); });
    unbind_->setObjectName(QStringLiteral("cloudUnbind"));
    names->addWidget(name_);
    names->addWidget(unbind_, 0, Qt::AlignLeft);
    row->addLayout(names);
    row->addStretch(1);
    tasks_ = dialog_parts::outlinedButton(QString(), [this] { Q_EMIT tasksRequested(); }, this, 200, 36);
    tasks_->setObjectName(QStringLiteral("cloudTasks"));
    dot_ = new QLabel(this);
    dot_->setFixedSize(8, 8);
    // Half of the 8 pixel side as radius turns the square into a round dot.
    dot_->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(cssColor(NasPalette::current().danger)));
    // Dot and spinner start hidden and the idle icon visible, the same picture setActiveTasks(0)
    // gives, so the strip is right before the first count arrives.
    dot_->hide();
    // Beside the task button: the exchange icon while nothing runs, a small spinner otherwise.
    idle_ = new LoadAssetImage(QStringLiteral("cloud/icon_each"), 16, 16, this);
    running_ = new CircularSpinner(CircularSpinner::Options {16, 2, {}, {}}, this);
    running_->setObjectName(QStringLiteral("cloudTasksRunning"));
    running_->hide();
    row->addWidget(idle_, 0, Qt::AlignVCenter);
    row->addWidget(running_, 0, Qt::AlignVCenter);
    row->addWidget(tasks_);
    row->addWidget(dot_, 0, Qt::AlignTop);
    retranslate();
}

// Cuts the middle out of names wider than 320 pixels, so that the beginning and the end stay
// readable. The width is measured here and does not follow a later resize.
void CloudUserWidget::setAccountName(const QString& name)
{
    name_->setText(fontMetrics().elidedText(name, Qt::ElideMiddle, 320));
    name_->setToolTip(name);
}

// For whole numbers "> 0" and ">= 1" are the same test, so dot and spinner appear together and the
// idle icon takes their place otherwise: 0 shows the icon, 3 shows spinner and dot. A negative
// count is treated like 0.
void CloudUserWidget::setActiveTasks(qint64 count)
{
    dot_->setVisible(count > 0);
    idle_->setVisible(count < 1);
    running_->setVisible(count >= 1);
}

void CloudUserWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

// The account name is left out because it is data, not a translated text.
void CloudUserWidget::retranslate()
{
    unbind_->setLabel(cloudText(this, QStringLiteral("cloud.unbindAccount")));
    tasks_->setLabel(cloudText(this, QStringLiteral("cloud.cloudSyncTask")));
}

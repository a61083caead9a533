/*
 * Explains how to remove the administrator account through a factory reset, as a column of texts
 * with one picture. The variant, fixed at construction, decides which widgets exist, and
 * retranslate has to follow the same split. In the settings variant an event filter on the picture
 * turns a click into openPicture, which shows the same image larger through the dialog host. No
 * request is sent from here.
 */
#include "app/pages/mine/cancel_account_widget.h"

#include "app/pages/login/login_checks.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// The size of the picture in the column, and also the lower limit for the enlarged one.
constexpr int pictureWidth = 420;
constexpr int pictureHeight = 236;

// Appends to the end of the column, so the order of the calls is the order on screen.
QLabel* text(QVBoxLayout* column, QWidget* parent, const QString& name, QColor colour, int weight = 400)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // The full width of the column: a narrower label would wrap into more lines than the
    // scrolling tab measured for it.
    label->setWordWrap(true);
    NasTextStyles::style(colour, 14, weight).applyTo(label);
    column->addWidget(label);
    return label;
}

} // namespace

CancelAccountWidget::CancelAccountWidget(AccountTabContext context, Variant variant, QWidget* parent)
    : AccountTabBody(std::move(context), parent)
    , variant_(variant)
{
    setObjectName(QStringLiteral("cancelAccountWidget"));
    const NasPalette& palette = NasPalette::current();
    QVBoxLayout* body = column();
    body->setSpacing(10);
    body->setAlignment(Qt::AlignTop);
    body->setContentsMargins(40, 32, 160, 24);
    intro_ = text(body, this, QStringLiteral("cancelIntro"), palette.heading);
    warning_ = text(body, this, QStringLiteral("cancelWarning"), palette.danger);
    deleted_ = text(body, this, QStringLiteral("cancelDeleted"), palette.heading);
    stepsTitle_ = text(body, this, QStringLiteral("cancelStepsTitle"), palette.heading, 500);
    steps_ = text(body, this, QStringLiteral("cancelSteps"), palette.heading);
    // Only this branch sets picture_, and only the other one sets stepTwo_ and stepThree_; the
    // unset ones stay null.
    if (variant_ == Variant::settings) {
        auto* picture = new LoadAssetImage(settingsPicture(LoginChecks::interfaceLanguage()), pictureWidth, pictureHeight,
            this, std::nullopt, ImageFormat::png, BoxFit::contain);
        picture->setObjectName(QStringLiteral("cancelSettingsPicture"));
        picture->setCursor(Qt::PointingHandCursor);
        // The mouse release is caught through eventFilter of this widget.
        picture->installEventFilter(this);
        picture_ = picture;
        body->addWidget(picture_, 0, Qt::AlignLeft);
    } else {
        auto* picture = new LoadAssetImage(QStringLiteral("morvek/icon_arm_reset_device"), pictureWidth, pictureHeight, this,
            std::nullopt, ImageFormat::png, BoxFit::contain);
        picture->setObjectName(QStringLiteral("cancelButtonsPicture"));
        body->addWidget(picture, 0, Qt::AlignLeft);
        stepTwo_ = text(body, this, QStringLiteral("cancelStepTwo"), palette.heading);
        // Set explicitly, so that the label does not have to guess from the text whether it holds
        // markup.
        stepTwo_->setTextFormat(Qt::RichText);
        stepThree_ = text(body, this, QStringLiteral("cancelStepThree"), palette.heading);
    }
    restored_ = text(body, this, QStringLiteral("cancelRestored"), palette.heading);
    users_ = text(body, this, QStringLiteral("cancelUsers"), palette.heading);
    // Needs all labels of the variant to exist, since it writes to them without null checks.
    retranslate();
}

QString CancelAccountWidget::settingsPicture(const QString& languageCode)
{
    return languageCode == QLatin1String("zh") ? QStringLiteral("mine/bg_setting_factory_reset")
                                               : QStringLiteral("mine/bg_setting_factory_reset_en");
}

void CancelAccountWidget::retranslate()
{
    const auto& table = appTexts(this);
    const auto& mine = table.mine();
    const auto& login = table.login();
    intro_->setText(mine.logOutAdminAccount());
    warning_->setText(mine.followingInformation());
    deleted_->setText(mine.deleteAminAccountAndPassword().trimmed());
    restored_->setText(mine.factorySettingsRestored());
    users_->setText(mine.adminCanLogOutCommonUser());
    if (variant_ == Variant::settings) {
        stepsTitle_->setText(mine.x86FactorySettingOperation());
        steps_->setText(mine.x86FactorySettingDesc());
        // picture_ is kept as a plain QWidget, hence the cast. The image itself depends on the
        // language and is swapped along with the texts.
        if (auto* picture = qobject_cast<LoadAssetImage*>(picture_)) {
            picture->setImage(settingsPicture(LoginChecks::interfaceLanguage()));
        }
        // The settings variant has to stop here, because stepTwo_ and stepThree_ are null in it.
        return;
    }
    stepsTitle_->setText(mine.restorationFactorySetting());
    steps_->setText(login.accountStepOne());
    // Each translated piece is escaped, so a character such as an ampersand in it shows as itself;
    // the bold span around the middle piece is the only real markup.
    stepTwo_->setText(login.pressAndHold().toHtmlEscaped() + QStringLiteral("<span style='font-weight:600'>")
        + login.resetButtonFourSeconds().toHtmlEscaped() + QStringLiteral("</span>")
        + login.andTheReleaseTheButton().toHtmlEscaped());
    stepThree_->setText(login.accountStepThree());
}

bool CancelAccountWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Reacts to the release of the left button and consumes it; other events go on to the base
    // class.
    if (watched == picture_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        openPicture();
        return true;
    }
    return AccountTabBody::eventFilter(watched, event);
}

void CancelAccountWidget::openPicture()
{
    DialogHost* host = context().page.dialogs;
    // Covers the buttons variant, which has no picture to enlarge, and a page without a dialog
    // host.
    if (host == nullptr || picture_ == nullptr) {
        return;
    }
    const QString image = settingsPicture(LoginChecks::interfaceLanguage());
    // Three quarters of the host, but no smaller than the picture in the column. A host of 1200 by
    // 800 gives 900 by 600; one of 500 by 300 would give 375 by 225, so 420 by 236 is used.
    const QSize size(std::max(pictureWidth, host->width() * 3 / 4), std::max(pictureHeight, host->height() * 3 / 4));
    // The builder captures image and size by reference, so it may run only while this call lasts.
    host->show(pictureTag, [&] {
        auto* large = new LoadAssetImage(image, size.width(), size.height(), nullptr, std::nullopt, ImageFormat::png,
            BoxFit::contain);
        large->setObjectName(QStringLiteral("cancelPictureLarge"));
        return large;
    });
}

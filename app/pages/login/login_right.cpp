/*
 * Lays out the fixed-width sign-in panel: the form on top, then the agreement row, the consent
 * text and a row with two more links. The links for web pages work out an address for the current
 * interface language and pass it to the shared LoginSdk to open, while the local-network link only
 * emits a route request for whoever listens. Labels start out empty and get their wording in
 * retranslate(), which runs at the end of construction and again on a language change.
 */
#include "app/pages/login/login_right.h"

#include "app/pages/login/login_checks.h"
#include "app/pages/login/login_form.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/login/login_widgets.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/util/sp_util.h"
#include "nas_core/widgets/customer_service_widget.h"
#include "nas_core/widgets/my_button.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString defaultInternationalSite = QStringLiteral("https://www.tarvelo.invalid");
const QString defaultDomesticSite = QStringLiteral("https://www.tarvelo-cn.invalid");

// Multiplied by the line height of the small font to reserve a minimum height; a longer text can
// still make the label taller.
constexpr int consentLines = 4;

// The stored site is read at each call, so a changed setting counts from the next click. The path
// brings its own leading slash and is simply appended, so a stored site has to end without one.
QUrl sitePage(const QString& languageCode, const QString& path)
{
    const bool english = languageCode == QLatin1String("en");
    QString site = SpUtil::getString(english ? LoginRight::internationalSiteKey : LoginRight::domesticSiteKey);
    if (site.isEmpty()) {
        site = english ? defaultInternationalSite : defaultDomesticSite;
    }
    return QUrl(site + path);
}

// Hands back the button it was given, so the call can wrap the making of a link in one expression.
MyButton* underlined(MyButton* button)
{
    QFont font = button->font();
    font.setUnderline(true);
    button->setFont(font);
    return button;
}

} // namespace

// The form is built from the member sdk_, not from the parameter, which is already moved from by
// then. This relies on sdk_ being declared before form_ in the class.
LoginRight::LoginRight(std::shared_ptr<LoginSdk> sdk, std::shared_ptr<AccountSignInController> flows,
    DialogHost* dialogs, QWidget* parent)
    : LoginTabView(parent)
    , sdk_(std::move(sdk))
    , form_(new LoginForm(sdk_, std::move(flows), dialogs, this))
    , agree_(new QLabel(this))
{
    form_->forwardTo(this);
    setObjectName(QStringLiteral("loginRight"));
    setFixedWidth(panelWidth);
    // The callbacks capture the panel itself; the buttons are its children, so they do not outlive
    // it.
    agreement_ = underlined(LoginWidgets::linkButton(QString(), [this] { openAgreement(); }, this, 12));
    privacy_ = underlined(LoginWidgets::linkButton(QString(), [this] { openPrivacy(); }, this, 12));
    ipLogin_ = underlined(LoginWidgets::linkButton(QString(), [this] { openIpLogin(); }, this, 14));
    support_ = underlined(LoginWidgets::linkButton(QString(), [this] { openSupport(); }, this, 14));
    agreement_->setObjectName(QStringLiteral("serviceAgreement"));
    privacy_->setObjectName(QStringLiteral("privacyPolicy"));
    ipLogin_->setObjectName(QStringLiteral("ipLogin"));
    support_->setObjectName(QStringLiteral("technicalSupport"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(form_);

    // One 12-pixel font serves the lead-in, the ampersand and the consent text, and also measures
    // the height reserved for that text.
    QFont small = agree_->font();
    small.setPixelSize(12);
    agree_->setFont(small);
    auto* agreeRow = new QHBoxLayout;
    agreeRow->setSpacing(2);
    agreeRow->addStretch(1);
    agreeRow->addWidget(agree_);
    agreeRow->addWidget(agreement_);
    // No member keeps this label, because its sign is the same in every language and retranslate()
    // has nothing to change.
    auto* ampersand = new QLabel(QStringLiteral("&"), this);
    ampersand->setFont(small);
    agreeRow->addWidget(ampersand);
    agreeRow->addWidget(privacy_);
    agreeRow->addStretch(1);
    column->addLayout(agreeRow);

    consent_ = new QLabel(this);
    auto* consent = consent_;
    consent->setObjectName(QStringLiteral("smsConsent"));
    consent->setWordWrap(true);
    consent->setFont(small);
    // Room for the longest wording, so that the form above keeps its place in every language.
    consent->setMinimumHeight(QFontMetrics(small).lineSpacing() * consentLines);
    consent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    consent->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(NasPalette::current().secondaryText)));
    column->addWidget(consent);

    auto* linkRow = new QHBoxLayout;
    linkRow->setSpacing(24);
    linkRow->addStretch(1);
    linkRow->addWidget(ipLogin_);
    linkRow->addWidget(support_);
    linkRow->addStretch(1);
    column->addLayout(linkRow);
    // Has to come last: it writes to every label and link, and consent_ is null until the lines
    // above create it.
    retranslate();
}

QUrl LoginRight::agreementUrl(const QString& languageCode)
{
    return sitePage(languageCode, QStringLiteral("/protocol.html"));
}

QUrl LoginRight::privacyUrl(const QString& languageCode)
{
    return sitePage(languageCode, QStringLiteral("/privacy.html"));
}

// The language is asked for at the click, so the page follows a switch made after the panel was
// built.
void LoginRight::openAgreement() const
{
    sdk_->openUrl(agreementUrl(LoginChecks::interfaceLanguage()));
}

void LoginRight::openPrivacy() const
{
    sdk_->openUrl(privacyUrl(LoginChecks::interfaceLanguage()));
}

void LoginRight::openSupport() const
{
    sdk_->openUrl(CustomerServiceWidget::pageFor(LoginChecks::interfaceLanguage()));
}

void LoginRight::openIpLogin()
{
    Q_EMIT routeRequested(ipLoginRoute);
}

void LoginRight::retranslate()
{
    const auto& table = nas_file_manager::t();
    agree_->setText(table.login().youAgree());
    agreement_->setLabel(table.mine().serviceAgreement());
    privacy_->setLabel(table.mine().privacyPolicy());
    ipLogin_->setLabel(table.login().ip_login());
    support_->setLabel(table.common().contactTechnicalSupport());
    consent_->setText(table.login().smsConsent());
}

// Qt delivers LanguageChange when a translator is installed or removed. Other changes, such as
// font or style, go straight to the base class, which also gets this one.
void LoginRight::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

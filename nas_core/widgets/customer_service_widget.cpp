/*
 * Shows a clickable icon that opens a support page in the system browser. Mouse and keyboard both
 * end in open(), which reads the interface language at that moment, so a language change needs no
 * new address, only a new tooltip. pageFor builds the address from a stored setting or a built-in
 * default and adds the query that tells the page its language and origin.
 */
#include "nas_core/widgets/customer_service_widget.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/util/sp_util.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrlQuery>

namespace {
const QString defaultEnglishPage = QStringLiteral("https://support.tarvelo.invalid/chat");
const QString defaultChinesePage = QStringLiteral("https://support.tarvelo.invalid/zh/chat");

QString setting(const QString& key, const QString& fallback)
{
    const QString stored = SpUtil::getString(key);
    // A stored empty string counts as not set, so clearing the setting brings the default back.
    return stored.isEmpty() ? fallback : stored;
}
} // namespace

CustomerServiceWidget::CustomerServiceWidget(std::optional<QString> serviceIcon, QWidget* parent)
    : QWidget(parent)
    , icon_(new LoadAssetImage(serviceIcon.value_or(QStringLiteral("mine/icon_customer_service")), 20, 20, this))
{
    setObjectName(QStringLiteral("customerService"));
    setCursor(Qt::PointingHandCursor);
    // Without a focus policy the widget would get no key events and could not be used from the
    // keyboard.
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(icon_);
    const QString tip = nas_core::t().common().contactTechnicalSupport();
    setToolTip(tip);
    setAccessibleName(tip);
}

QUrl CustomerServiceWidget::pageFor(const QString& languageCode)
{
    const bool english = languageCode == QLatin1String("en");
    QUrl url(english ? setting(englishPageKey, defaultEnglishPage) : setting(chinesePageKey, defaultChinesePage));
    QUrlQuery query(url);
    // A configured address may already carry these two keys; they are removed first so that
    // neither appears twice. Other parameters are kept: "a=1&from=x" becomes
    // "a=1&locale=en-US&from=desktop_en" for English.
    query.removeAllQueryItems(QStringLiteral("locale"));
    query.removeAllQueryItems(QStringLiteral("from"));
    query.addQueryItem(QStringLiteral("locale"), english ? QStringLiteral("en-US") : QStringLiteral("zh-CN"));
    query.addQueryItem(QStringLiteral("from"), english ? QStringLiteral("desktop_en") : QStringLiteral("desktop_zh"));
    url.setQuery(query);
    return url;
}

void CustomerServiceWidget::open() const
{
    const auto locale = nas_core::LocaleSettings::currentLocale();
    // The locale's enum value serves as the index, so both must keep the same order.
    const auto codes = nas_core::AppLocaleUtils::supportedCodes()[static_cast<std::size_t>(locale)];
    QDesktopServices::openUrl(pageFor(codes.languageCode)); // not waited for; failures stay silent
}

void CustomerServiceWidget::setIconColor(const QColor& colour)
{
    icon_->setColor(colour);
}

void CustomerServiceWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Acts on the press, not the release, and for any mouse button.
    open();
}

void CustomerServiceWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        open();
        return;
    }
    // Other keys go to the base class, which leaves them unaccepted so that a parent can handle
    // them.
    QWidget::keyPressEvent(event);
}

void CustomerServiceWidget::changeEvent(QEvent* event)
{
    // Tooltip and accessible name hold finished strings, so they are fetched again in the new
    // language.
    if (event->type() == QEvent::LanguageChange) {
        const QString tip = nas_core::t().common().contactTechnicalSupport();
        setToolTip(tip);
        setAccessibleName(tip);
    }
    QWidget::changeEvent(event);
}

/*
 * Edits a phone number as a country plus national digits and keeps three things in step: the line
 * edit, the optional text controller and the validity flag. User typing and outside changes of the
 * controller both end in numberEdited, which refreshes the flag, writes to the controller and then
 * calls the owner's callbacks. A country change goes through showCountry, whose length limit may
 * shorten the number and so count as an edit too. Because callbacks may destroy the field, guards
 * are tested before members are used again.
 */
#include "nas_core/widgets/common_intl_phone_num_widget.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/country_picker.h"
#include "nas_core/widgets/text_controller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <utility>

namespace {
const QString fallbackCountry = QStringLiteral("US");

QString interfaceLanguage()
{
    const auto locale = nas_core::LocaleSettings::currentLocale();
    // The locale's enum value is used as an index, so supportedCodes() must list its entries in
    // the order of that enum.
    return nas_core::AppLocaleUtils::supportedCodes()[static_cast<std::size_t>(locale)].languageCode;
}

PhoneRegion regionOrFallback(const QString& isoCode)
{
    if (auto found = PhoneRegions::find(isoCode)) {
        return *found;
    }
    // The literal is used only if the region table has no entry for the fallback either, so
    // country_ is filled in every case.
    return PhoneRegions::find(fallbackCountry).value_or(PhoneRegion {fallbackCountry, 1, 10, 10});
}
} // namespace

QString CommonIntlPhoneNumWidget::startCountry()
{
    const auto locale = nas_core::LocaleSettings::currentLocale();
    const QString country = nas_core::AppLocaleUtils::supportedCodes()[static_cast<std::size_t>(locale)].countryCode;
    // An interface language without a country part gives an empty string here, hence the fallback.
    return country.isEmpty() ? fallbackCountry : country.toUpper();
}

CommonIntlPhoneNumWidget::CommonIntlPhoneNumWidget(Options options, QWidget* parent)
    : QWidget(parent)
    , options_(std::move(options))
    , country_(regionOrFallback(startCountry()))
    , picker_(new QPushButton(this))
    , input_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("intlPhoneNumber"));
    setFixedHeight(options_.height);
    const NasPalette& colours = NasPalette::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(0);

    picker_->setObjectName(QStringLiteral("countryButton"));
    picker_->setCursor(Qt::PointingHandCursor);
    picker_->setFont(NasTextStyles::font(14));
    picker_->setIconSize(QSize(12, 12));
    picker_->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("common/icon_arrow_down"), QSize(12, 12),
        devicePixelRatioF(), colours.text)));
    picker_->setFixedHeight(options_.height);
    // The dialling code, then the arrow that opens the list.
    picker_->setLayoutDirection(Qt::RightToLeft);
    picker_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                          " border-top-left-radius: 4px; border-bottom-left-radius: 4px;"
                                          " padding: 0 8px 0 12px; }")
                               .arg(cssColor(colours.text)));
    row->addWidget(picker_);
    connect(picker_, &QPushButton::clicked, this, &CommonIntlPhoneNumWidget::openPicker);

    input_->setObjectName(QStringLiteral("phoneInput"));
    input_->setFrame(false);
    input_->setFont(NasTextStyles::font(14));
    input_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // The validator blocks other characters as they are typed; text set from code is not held back
    // by it.
    input_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), input_));
    input_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                              .arg(cssColor(colours.text)));
    QPalette palette = input_->palette();
    palette.setColor(QPalette::PlaceholderText, colours.placeholder);
    input_->setPalette(palette);
    input_->setPlaceholderText(nas_core::t().login().inputPhone());
    input_->setAccessibleName(input_->placeholderText());
    row->addWidget(input_, 1);
    // Comes before the controller's text is loaded: the field is still empty, so nothing is cut
    // and no callback runs, and the length limit already applies to the text set next.
    showCountry();

    if (options_.controller != nullptr) {
        input_->setText(options_.controller->text());
        connect(options_.controller, &TextController::textChanged, this, [this](const QString& text) {
            // Stops the echo. Typing writes to the controller, which signals back the same text,
            // and the chain ends here.
            if (input_->text() != text) {
                input_->setText(text);
                // setText does not emit textEdited, so an outside change is reported by hand. The
                // field's own text is passed because the length limit may have shortened what came
                // in.
                numberEdited(input_->text());
            }
        });
    }
    // Worked out directly rather than through numberEdited, so building the field reports nothing.
    valid_ = input_->text().size() >= country_.minLength && input_->text().size() <= country_.maxLength;
    // textEdited fires for the user's edits only; textChanged would also fire for the setText
    // calls above and report them twice.
    connect(input_, &QLineEdit::textEdited, this, &CommonIntlPhoneNumWidget::numberEdited);
}

IntlPhoneNumber CommonIntlPhoneNumWidget::phoneNumber() const
{
    return {country_.isoCode, country_.dialCode(), input_->text()};
}

void CommonIntlPhoneNumWidget::setCountry(const QString& isoCode)
{
    const auto found = PhoneRegions::find(isoCode);
    if (!found) {
        return;
    }
    // Set before showCountry, which reads the new dialling code and length limit from it.
    country_ = *found;
    showCountry();
    // Needed even when nothing was cut: the same 10 digits may fit one country and be too short
    // for another. If digits were cut, numberEdited has already reported the country once, and it
    // is reported again below.
    valid_ = input_->text().size() >= country_.minLength && input_->text().size() <= country_.maxLength;
    if (options_.onCountry) {
        const auto report = options_.onCountry; // the caller may replace the field
        report(country_.isoCode);
    }
}

void CommonIntlPhoneNumWidget::numberEdited(const QString& text)
{
    // Updated before the controller and the callbacks, so isValid() already answers for the new
    // number when they ask.
    valid_ = text.size() >= country_.minLength && text.size() <= country_.maxLength;
    if (options_.controller != nullptr) {
        options_.controller->setText(text);
    }
    // onChanged may delete the field, for instance by leaving the page, so options_ is read again
    // only if the guard still holds.
    const PageGuard alive {this};
    if (options_.onChanged) {
        // The copy keeps the function alive while it runs, even if the callback replaces or
        // destroys the options.
        const auto changed = options_.onChanged;
        changed(phoneNumber());
    }
    if (alive && options_.onCountry) {
        const auto report = options_.onCountry;
        report(country_.isoCode);
    }
}

void CommonIntlPhoneNumWidget::showCountry()
{
    picker_->setText(country_.dialCode());
    picker_->setAccessibleName(PhoneRegions::displayName(country_.isoCode, interfaceLanguage()));
    // A shorter limit cuts what is typed already; the cut text counts as an edit.
    const bool cuts = input_->text().size() > country_.maxLength;
    // Cuts longer text at once without emitting textEdited, which is why the length is compared
    // beforehand and the edit reported afterwards. With 11 digits typed and a limit of 10, the
    // last digit goes.
    input_->setMaxLength(country_.maxLength);
    if (cuts) {
        numberEdited(input_->text());
    }
}

void CommonIntlPhoneNumWidget::openPicker()
{
    DialogHost* host = options_.dialogs != nullptr ? options_.dialogs : DialogHost::instance();
    if (host == nullptr) {
        return;
    }
    // Language and current country are taken at the time of the call and handed to the picker as
    // values.
    const QString language = interfaceLanguage();
    const QString current = country_.isoCode;
    DialogOptions options;
    options.keepSingle = true;
    host->show(
        pickerTag,
        [this, host, language, current]() -> QWidget* {
            auto* picker = new CountryPicker(language, current);
            // The picker is the context object, so the connection ends with it. Field and host are
            // not tied to its lifetime and each gets a guard of its own.
            QObject::connect(picker, &CountryPicker::chosen, picker,
                [this, alive = PageGuard {this}, host, hostAlive = PageGuard {host}](const QString& isoCode) {
                    // The dialog is closed before the country is applied, because setCountry runs
                    // the owner's callbacks. The field is tested only after the close, which may
                    // itself have led to its removal.
                    if (hostAlive) {
                        host->close(pickerTag);
                    }
                    if (alive) {
                        setCountry(isoCode);
                    }
                });
            return picker;
        },
        options);
}

void CommonIntlPhoneNumWidget::paintEvent(QPaintEvent* /*event*/)
{
    // Framed like the other fields: the surface inside a hairline border.
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.border, 1));
    painter.setBrush(palette.surface);
    // The half-pixel inset puts the 1 px pen on whole pixels inside the widget; without it half of
    // the line would be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

void CommonIntlPhoneNumWidget::changeEvent(QEvent* event)
{
    // Only the translated texts are renewed; the chosen country and the number stay, even if the
    // new language would start at another country.
    if (event->type() == QEvent::LanguageChange) {
        input_->setPlaceholderText(nas_core::t().login().inputPhone());
        input_->setAccessibleName(input_->placeholderText());
        picker_->setAccessibleName(PhoneRegions::displayName(country_.isoCode, interfaceLanguage()));
    }
    QWidget::changeEvent(event);
}

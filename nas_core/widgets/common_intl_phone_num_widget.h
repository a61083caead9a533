#pragma once

#include "nas_core/phone/phone_regions.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class DialogHost;
class QLineEdit;
class QPushButton;
class TextController;

// A phone number as the field reports it: the region's two-letter code, its dialling code
// ("+86") and the national number as typed.
struct IntlPhoneNumber {
    QString countryISOCode;
    QString countryCode;
    QString number;

    // Dialling code and national number: "+8613800138000".
    QString completeNumber() const { return countryCode + number; }
    bool operator==(const IntlPhoneNumber&) const = default;
};

// The phone number field of the sign-in forms: a country choice showing the dialling code in
// front of the number. It starts at the country of the interface language (US when the
// language names none), takes digits only, up to the longest national number of the chosen
// country, and tells whether the length fits that country without showing a message.
class CommonIntlPhoneNumWidget : public QWidget {
    Q_OBJECT

public:
    static inline const QString pickerTag = QStringLiteral("intlPhoneCountry");
    static constexpr int fieldHeight = 44;

    struct Options {
        // The number being edited; not owned, and may be gone before the field.
        QPointer<TextController> controller;
        // With the country's two-letter code: after each change of the number, and when
        // another country is chosen.
        std::function<void(const QString& isoCode)> onCountry;
        // With each change of the number.
        std::function<void(const IntlPhoneNumber& number)> onChanged;
        // The overlay of the page's window, where the country choice opens; the installed one
        // when not given.
        DialogHost* dialogs = nullptr;
        // The field's height, to match the fields beside it.
        int height = fieldHeight;
    };

    explicit CommonIntlPhoneNumWidget(Options options, QWidget* parent = nullptr);

    // The two-letter code the field starts at: the interface language's country, else "US".
    static QString startCountry();

    const PhoneRegion& country() const { return country_; }
    // Chooses a country as the picker does (an unknown code changes nothing).
    void setCountry(const QString& isoCode);
    // The number as reported to onChanged.
    IntlPhoneNumber phoneNumber() const;
    // True while the number's length lies in the chosen country's range.
    bool isValid() const { return valid_; }

    // Opens the country choice on the page's dialog overlay.
    void openPicker();

    QLineEdit* input() const { return input_; }
    QPushButton* pickerButton() const { return picker_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void numberEdited(const QString& text);
    void showCountry();

    Options options_;
    PhoneRegion country_;
    QPushButton* picker_;
    QLineEdit* input_;
    bool valid_ = false;
};

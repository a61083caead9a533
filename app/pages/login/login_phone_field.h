#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;

// The phone number input of the sign-in forms: a country with its dialling code and the
// national number. It reports the region on a change of country and with every change of the
// number, and the dialling code followed by the number with every change of the number.
class LoginPhoneField : public QWidget {
    Q_OBJECT

public:
    explicit LoginPhoneField(QWidget* parent = nullptr);

    // The national number as typed.
    QString text() const;
    QString regionCode() const;
    // "+86" and the like.
    QString dialCode() const;
    // Picks the country of a region code the list offers; false when it offers none.
    bool setRegionCode(const QString& regionCode);
    QLineEdit* input() const { return input_; }

Q_SIGNALS:
    void countryChanged(const QString& regionCode);
    void numberChanged(const QString& fullNumber);

private:
    QComboBox* country_;
    QLineEdit* input_;
};

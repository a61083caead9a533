#pragma once

#include <QString>
#include <QWidget>

class CommonIntlPhoneNumWidget;
class QLineEdit;
class TextController;

// The phone number input of the sign-in forms: the kit's international field with the number it
// edits. Whenever the country or the number changes it reports the region and the
// dialling code followed by the number.
class LoginPhoneField : public QWidget {
    Q_OBJECT

public:
    static constexpr int fieldHeight = 48;

    explicit LoginPhoneField(QWidget* parent = nullptr);

    // The national number as typed.
    QString text() const;
    QString regionCode() const;
    // The dialling code followed by the national number, as the field shows them now.
    QString fullNumber() const;
    // Chooses the country of a region code; false when the code is unknown.
    bool setRegionCode(const QString& regionCode);
    QLineEdit* input() const;
    CommonIntlPhoneNumWidget* field() const { return field_; }

Q_SIGNALS:
    void countryChanged(const QString& regionCode);
    void numberChanged(const QString& fullNumber);

private:
    TextController* number_;
    CommonIntlPhoneNumWidget* field_;
};

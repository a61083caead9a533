#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QScrollArea>
#include <QString>

class LoadAssetImage;
class QLabel;

// The timeline without entries: how photos get onto the device, and the code for downloading
// the phone application (the Chinese one when the device's country is "ZH"). Centred and
// scrollable.
class PhotoEmptyWidget final : public QScrollArea {
    Q_OBJECT

public:
    explicit PhotoEmptyWidget(QWidget* parent = nullptr);

    void setCountry(const QString& country);
    QString codeImage() const { return codeImage_; }
    QLabel* hint() const { return hint_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* hint_;
    QLabel* method_;
    QLabel* scan_;
    LoadAssetImage* code_;
    QString codeImage_;
};

#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QPushButton>
#include <QString>

// The timeline's selection buttons: filled blue with white text, an optional icon before the
// text and an optional arrow after it.
class PhotoSolidButton : public QPushButton {
    Q_OBJECT

public:
    explicit PhotoSolidButton(QString icon = {}, QString arrow = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    QString arrow_;
};

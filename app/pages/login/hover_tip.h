#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

// A styled tip card under a small icon while the pointer rests on it (or while it has the focus):
// a child of the icon's window, centred under the icon (above it when there is no room below) and
// kept clear of the window's edges. It takes the place of the system tooltip.
class HoverTip : public QObject {
    Q_OBJECT

public:
    HoverTip(QWidget* anchor, QString text);
    ~HoverTip() override;

    void setText(const QString& text);
    bool isShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();
    void hide();

    QPointer<QWidget> anchor_;
    QPointer<QLabel> card_;
    QString text_;
};

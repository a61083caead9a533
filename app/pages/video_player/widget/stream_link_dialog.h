#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class MyButton;

// Tells the user that the stream's link has been copied, and that the link carries the sign-in.
// It only informs: the control bar copies. Its close icon and OK dismiss it (closeRequested).
class StreamLinkDialog final : public QWidget {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("playerStreamLink");

    explicit StreamLinkDialog(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {570, 350}; }
    QString text() const;
    QString warning() const;

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QToolButton* close_;
    QLabel* text_;
    QLabel* warning_;
    MyButton* ok_;
};

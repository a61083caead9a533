#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QWidget>

class QPushButton;
class WxRobotViewModel;

// The action bar of the chat page: nothing while no message is selected; Move and Copy while
// every selected message carries a file, and Delete. Each button emits; the page runs the flow.
class WxRobotFunctionWidget final : public QWidget {
    Q_OBJECT

public:
    explicit WxRobotFunctionWidget(WxRobotViewModel& model, QWidget* parent = nullptr);

    QPushButton* moveButton() const { return move_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* deleteButton() const { return delete_; }

Q_SIGNALS:
    void moveClicked();
    void copyClicked();
    void deleteClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void follow();
    void retranslate();

    WxRobotViewModel& model_;
    QPushButton* move_;
    QPushButton* copy_;
    QPushButton* delete_;
};

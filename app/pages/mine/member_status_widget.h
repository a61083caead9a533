#pragma once

#include <QWidget>

class QLabel;
class LoadAssetImage;

// The status control of one member row: the status text, and for a normal or disabled member a
// small arrow and a hand pointer; a tap asks its row to switch the status. Any other code is
// grey and inert. It shows its own code, which a successful change sets until the row gives it
// a new record.
class MemberStatusWidget : public QWidget {
    Q_OBJECT

public:
    explicit MemberStatusWidget(int status, QWidget* parent = nullptr);

    int status() const { return status_; }
    void setStatus(int status);
    bool isActionable() const;
    QLabel* label() const { return label_; }

Q_SIGNALS:
    // A tap on a normal or disabled control.
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    int status_;
    QLabel* label_;
    LoadAssetImage* arrow_;
};

#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/share/add_share_flow.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

// The add-to-share dialog (760x600): the user's own folders, one mark, OK shares it. Enter is
// OK, Escape closes (through the dialog overlay). Emits `added` after a share was added and
// `closeRequested` when it is done, whatever the outcome.
class DialogAddShareWidget final : public QWidget {
    Q_OBJECT

public:
    DialogAddShareWidget(ShareSdk& sdk, AddShareFlow::Services services, QWidget* parent = nullptr);
    ~DialogAddShareWidget() override;

    AddShareFlow& flow() const { return *flow_; }
    QListWidget* rows() const { return rows_; }
    QPushButton* okButton() const { return ok_; }

Q_SIGNALS:
    void added();
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void retranslate();
    void follow();
    void confirm();

    ShareSdk& sdk_;
    AddShareFlow* flow_;
    QPushButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* close_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLabel* spinner_ = nullptr;
    QLabel* empty_ = nullptr;
    QListWidget* rows_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* ok_ = nullptr;
};

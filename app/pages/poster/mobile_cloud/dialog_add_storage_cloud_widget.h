#pragma once

#include <QWidget>

class DialogHost;
class PosterAddStorageCloud;
class PosterDialogPanel;
class QLabel;
class QPushButton;

// "Add cloud storage": the title, a close button, "Cloud storage" and the 139 row. It renders
// and reports; the 139 rules are its controller's.
class DialogAddStorageCloudWidget : public QWidget {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("posterAddStorageCloud");

    DialogAddStorageCloudWidget(PosterAddStorageCloud& controller, DialogHost* host, QWidget* parent = nullptr);

    QPushButton* mobileRow() const { return mobile_; }
    PosterDialogPanel* panel() const { return panel_; }

Q_SIGNALS:
    void mobileChosen();
    void closeClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    PosterDialogPanel* panel_ = nullptr;
    QLabel* header_ = nullptr;
    QPushButton* mobile_ = nullptr;
};

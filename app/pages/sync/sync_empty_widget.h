#pragma once

#include <QScrollArea>
#include <QString>

class MyButton;
class QLabel;

// The introduction the sync page shows while the device has no sync folder: what the feature is
// for, its two scenarios (with the computer client's download and "Create now") and the detailed
// description. It reports its two buttons.
class SyncEmptyWidget : public QScrollArea {
    Q_OBJECT

public:
    // `site`: the sync service's web site, shown on the first card.
    explicit SyncEmptyWidget(QString site, QWidget* parent = nullptr);

Q_SIGNALS:
    void downloadRequested();
    void createRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QString site_;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* scenarioOne_;
    QLabel* needClient_;
    QLabel* siteLine_;
    MyButton* download_;
    QLabel* scenarioTwo_;
    QLabel* noExtra_;
    MyButton* createNow_;
    QLabel* functionTitle_;
    QLabel* functionText_;
};

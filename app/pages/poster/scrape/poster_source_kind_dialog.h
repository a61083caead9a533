#pragma once

#include <QWidget>

class DialogHost;
class PosterDialogPanel;
class QLabel;
class QPushButton;

// "Add/Change source": the kinds of source the library takes, a device folder ("NAS storage")
// and a 139 cloud folder ("Cloud storage"). It reports the choice; the opener closes it.
class PosterSourceKindDialog : public QWidget {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("posterAddAndRemoveSource");

    explicit PosterSourceKindDialog(DialogHost* host, QWidget* parent = nullptr);

    QPushButton* localRow() const { return local_; }
    QPushButton* cloudRow() const { return cloud_; }
    PosterDialogPanel* panel() const { return panel_; }

Q_SIGNALS:
    void localChosen();
    void cloudChosen();
    void closeClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    PosterDialogPanel* panel_ = nullptr;
    QLabel* nasHeader_ = nullptr;
    QLabel* cloudHeader_ = nullptr;
    QPushButton* local_ = nullptr;
    QPushButton* cloud_ = nullptr;
};

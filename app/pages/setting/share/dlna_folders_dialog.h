#pragma once

#include <QFrame>

class DlnaViewModel;
class QVBoxLayout;

// The visible folders dialog: the working list with a remove icon per row, the add button, the
// note, Cancel and OK. It only reports; the page runs the controller.
class DlnaFoldersDialog final : public QFrame {
    Q_OBJECT

public:
    DlnaFoldersDialog(DlnaViewModel* model, QString uname, QWidget* parent = nullptr);

    // Shows an error line (a failed save keeps the dialog open).
    void showError(const QString& text);
    int rowCount() const;

Q_SIGNALS:
    void addRequested();
    void cancelled();
    void confirmed();
    void toastRequested(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuildRows();

    DlnaViewModel* model_;
    QString uname_;
    QVBoxLayout* rows_;
    class QLabel* error_;
};

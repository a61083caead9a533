#pragma once

#include <QFrame>

class DlnaFolderRows;
class DlnaViewModel;
class QListView;

// The visible folders dialog: the working list (a list view) with a remove icon per row, the add button, the
// note, Cancel and OK. It only reports; the page runs the controller.
class DlnaFoldersDialog final : public QFrame {
    Q_OBJECT

public:
    DlnaFoldersDialog(DlnaViewModel* model, QString uname, QWidget* parent = nullptr);

    // Shows an error line (a failed save keeps the dialog open).
    void showError(const QString& text);
    int rowCount() const;
    // Removes the row's folder from the working list (another user's is refused with a toast).
    void removeRow(int row);

Q_SIGNALS:
    void addRequested();
    void cancelled();
    void confirmed();
    void toastRequested(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    DlnaViewModel* model_;
    QString uname_;
    DlnaFolderRows* rows_;
    QListView* list_;
    class QLabel* error_;
};

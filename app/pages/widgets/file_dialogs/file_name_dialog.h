#pragma once

#include "nas_core/dialog/dialog_parts.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class MyTextField;
class QLabel;
class TextController;

// The name card of the rename and new-folder dialogs (500 wide): the title with a close icon,
// one name box of at most 70 characters, cancel and OK. OK hands the typed name to `submit`,
// which says whether the card closes; Enter is OK.
class FileNameDialog final : public DialogCard {
    Q_OBJECT

public:
    enum class Kind { renameFile, renameFolder, newFolder };
    // `submit`: true closes the card (through `close`), false keeps it for a correction.
    using Submit = std::function<QCoro::Task<bool>(QString typed)>;

    FileNameDialog(Kind kind, QString name, Submit submit, std::function<void()> close, QWidget* parent = nullptr);

    QString typed() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> ok();
    void retranslate();

    Kind kind_;
    Submit submit_;
    std::function<void()> close_;
    TextController* text_;
    QLabel* heading_;
    MyTextField* field_ = nullptr;
    MyButton* cancel_;
    MyButton* ok_;
    bool submitting_ = false;
};

#pragma once

#include <QFrame>

class QCheckBox;
class QLineEdit;
class QPushButton;
class SambaSdk;
struct TimeMachineTarget;

// The size limit of the Time Machine target: where it is stored, its free space, the choice
// between a limit (digits only, at most 16, and a unit of GB or TB) and none, Cancel and OK.
class TimeMachineSizeDialog final : public QFrame {
    Q_OBJECT

public:
    TimeMachineSizeDialog(SambaSdk* sdk, const TimeMachineTarget& target, const QString& sizeText, QWidget* parent = nullptr);

    // The target's label as the dialog shows it.
    static QString getLabel(const TimeMachineTarget& target);

    QLineEdit* sizeField() const { return size_; }
    QCheckBox* limitBox() const { return limit_; }
    QCheckBox* noLimitBox() const { return noLimit_; }
    QPushButton* unitButton() const { return unit_; }
    QPushButton* okButton() const { return ok_; }

    void clearSize();

Q_SIGNALS:
    void confirmed(bool limited, const QString& digits, const QString& unit);
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow();

    SambaSdk* sdk_;
    QCheckBox* limit_;
    QCheckBox* noLimit_;
    QLineEdit* size_;
    QPushButton* unit_;
    QPushButton* ok_;
};

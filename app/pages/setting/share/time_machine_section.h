#pragma once

#include "nas_router/page_context.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class FlagSwitch;
class QLabel;
class QPushButton;
class SambaSdk;

// The storage a Time Machine quota is checked against: for now the user's own space ("/").
struct TimeMachineTarget {
    QString label;
    qint64 size = 0;
    qint64 fsavail = 0;
    QString absolutePath = QStringLiteral("/");
};

// The Time Machine part of the SMB tab: its switch (on only while the user's SMB access is on),
// the folder and size buttons, the size dialog and two help texts that open and close.
class TimeMachineSection final : public QWidget {
    Q_OBJECT

public:
    static inline const QString sizeDialogTag = QStringLiteral("size");

    TimeMachineSection(const PageContext& context, SambaSdk* sdk, QWidget* parent = nullptr);

    // The default target of a user record's figures in MB (negative ones count 0).
    static TimeMachineTarget defaultTarget(qint64 diskSizeMbytes, qint64 diskFreeMbytes);
    void setTarget(TimeMachineTarget target) { target_ = std::move(target); }
    const TimeMachineTarget& target() const { return target_; }
    // The size field's text, as the last read left it.
    void setSizeText(const QString& text) { sizeText_ = text; }
    QString sizeText() const { return sizeText_; }

    FlagSwitch* timeMachineSwitch() const { return switch_; }
    void askSwitch(bool on);
    void openSizeDialog();
    // The size dialog's OK: false while the input is refused (the field is then emptied).
    QCoro::Task<bool> confirmSize(bool limited, QString digits, QString unit);
    void retranslate();
    void follow();

Q_SIGNALS:
    void toastRequested(const QString& text);
    void openFolderRequested(const QString& path);

private:
    bool hasSmbAccess() const;

    PageContext context_;
    SambaSdk* sdk_;
    TimeMachineTarget target_;
    QString sizeText_;
    QLabel* title_;
    FlagSwitch* switch_;
    QLabel* tip_;
    QLabel* folderHeading_;
    QPushButton* showFolder_;
    QPushButton* setSize_;
    QPushButton* descHeading_;
    QLabel* desc_;
    QPushButton* useHeading_;
    QLabel* use_;
};

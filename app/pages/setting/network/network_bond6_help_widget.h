#pragma once

#include <QFrame>

class QLabel;

// The explanation of bond mode 6, shown on the dialog overlay (850 by 340, scrolling); its close
// icon asks to close it.
class NetworkBond6HelpWidget final : public QFrame {
    Q_OBJECT

public:
    static constexpr const char* dialogTag = "bond6Help";

    explicit NetworkBond6HelpWidget(QWidget* parent = nullptr);

Q_SIGNALS:
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* title_;
    QLabel* body_;
};

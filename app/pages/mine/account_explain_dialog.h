#pragma once

#include <QWidget>

class DialogHost;
class QLabel;

// The explanation of accounts and data: a white box 440 by 640 with the title, a close icon and
// the questions with their answers in a scrolling area. A tap beside it closes it too.
class AccountExplainDialog : public QWidget {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("accountExplain");

    explicit AccountExplainDialog(QWidget* parent = nullptr);

    static void show(DialogHost* host);
    QLabel* content() const { return content_; }

Q_SIGNALS:
    void closeRequested();

private:
    QLabel* content_;
};

#pragma once

#include <QLabel>

// The title a hosted page shows in its header: the side entry's title, in the language of the
// table above it, again after every change of language.
class SideEntryTitle final : public QLabel {
    Q_OBJECT

public:
    explicit SideEntryTitle(int index, QWidget* parent = nullptr);

    int index() const { return index_; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();

    int index_;
};

#pragma once

#include <QWidget>

class QLabel;

// The left side of the sign-in page: the two lines of the motto over the banner picture.
class LoginBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr int bannerWidth = 520;
    static constexpr int artWidth = 460;
    static constexpr int artHeight = 300;

    explicit LoginBanner(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* change_;
    QLabel* memory_;
};

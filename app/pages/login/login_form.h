#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class LoadAssetImage;
class LoginSdk;
class QPushButton;
class QVBoxLayout;

// The tab strip of the sign-in panel and the selected tab's view, made afresh on every change
// of the controller's tab: account or code sign-in (by region), phone, e-mail, QR code.
class LoginForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int formHeight = 360;
    static constexpr int stripHeight = 48;
    static constexpr int tabCount = 4;

    explicit LoginForm(std::shared_ptr<LoginSdk> sdk, QWidget* parent = nullptr);

    QPushButton* tab(int index) const { return tabs_.at(static_cast<std::size_t>(index)); }
    // The view of the selected tab.
    QWidget* currentView() const { return view_; }
    // Removes the tab's view now (the form itself may go later).
    void dropView();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showTab();
    void styleTabs();
    void retranslate();
    QWidget* makeView(int index);

    std::shared_ptr<LoginSdk> sdk_;
    std::array<QPushButton*, tabCount> tabs_ {};
    LoadAssetImage* help_ = nullptr;
    QVBoxLayout* body_;
    QPointer<QWidget> view_;
};

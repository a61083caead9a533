#pragma once

#include "nas_router/route_entry.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class LoginSdk;
class MinSize;
class QBoxLayout;
class TranslationSelect;

// The sign-in page ("/login"): the banner beside the sign-in panel, or the new-device
// verification in the panel's place while the controller asks for it. Scrolls rather than
// shrinks below its minimum size.
class Login : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumContentWidth = 1080;
    static constexpr int minimumContentHeight = 680;

    explicit Login(const RouteContext& context, QWidget* parent = nullptr);

    static PageFactory factory();

    LoginSdk& sdk() const { return *sdk_; }
    // The sign-in panel or the verification, whichever is shown.
    QWidget* rightPanel() const { return panel_; }
    MinSize* minSize() const { return minSize_; }
    QWidget* content() const { return content_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPanel();

    std::shared_ptr<LoginSdk> sdk_;
    QWidget* content_;
    MinSize* minSize_;
    TranslationSelect* language_;
    QPointer<QWidget> panel_;
    QBoxLayout* row_ = nullptr;
    int panelIndex_ = -1;
};

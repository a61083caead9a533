#pragma once

#include <QPointer>

class DialogHost;
class QWidget;

// The overlay's plain spinner over the window of a page while a sign-in waits; closed when the
// guard goes, on every way out. Does nothing in a window without an overlay.
class LoginInternalPageBusy {
public:
    explicit LoginInternalPageBusy(const QWidget* context);
    ~LoginInternalPageBusy();
    LoginInternalPageBusy(const LoginInternalPageBusy&) = delete;
    LoginInternalPageBusy& operator=(const LoginInternalPageBusy&) = delete;

private:
    QPointer<DialogHost> host_;
};

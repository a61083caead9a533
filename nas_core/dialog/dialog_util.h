#pragma once

#include "nas_core/dialog/dialog_options.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// The application's common dialogs on the installed overlay (DialogHost). Texts are given
// translated; only the default button labels are read, from the kit's table. Every opener returns
// at once; nothing here runs an event loop of its own.
class DialogUtil {
public:
    static inline const QString normalDialogTag = QStringLiteral("normalDialog");
    static inline const QString commonDialogTag = QStringLiteral("commonDialog");
    static inline const QString customLoadingTag = QStringLiteral("customLoading");
    static inline const QString inputDialogTag = QStringLiteral("inputDialog");
    static inline const QString captchaDialogTag = QStringLiteral("captchaDialog");
    static inline const QString alertDialogTag = QStringLiteral("alertDialog");

    struct ConfirmLabels {
        std::optional<QString> cancel;  // null: "Cancel"
        std::optional<QString> commit;  // null: "OK"
    };

    // The confirmation under "normalDialog" (keep-single): true (confirm), false (cancel), or
    // no answer (close icon, backdrop, taken over by a later confirmation, no overlay). Only
    // true is consent.
    static QCoro::Task<std::optional<bool>> showCommonNormalDialog(QString title, QString content,
        ConfirmLabels labels = {});
    // The same for code without coroutines: `done` gets the answer, unless `context` is gone.
    static void showCommonNormalDialog(const QString& title, const QString& content, const ConfirmLabels& labels,
        const QObject* context, std::function<void(std::optional<bool>)> done);

    // The older box under "commonDialog": OK closes it and then runs `onConfirm`.
    static void commonNormalDialog(const QString& title, const QString& content, std::function<void()> onConfirm);
    // A plain alert (cancel and OK); OK closes it and then runs `onOk`.
    static void showDialog(const QString& title, const QString& content, std::function<void()> onOk);

    // The loading box under "customLoading"; neither the backdrop nor Escape closes it.
    static void showCustomLoadingDialog(const QString& message);
    static void dismissCustomLoadingDialog();

    // One password under "inputDialog"; an empty one is refused with a toast.
    static void showInputDialog(const QString& message, std::function<void(QString)> onConfirm, const QString& title,
        std::optional<QString> confirmText = std::nullopt);
    // A password and its confirmation; `onConfirm` gets it once both agree.
    static void showDoubleInputDialog(const QString& message, std::function<void(QString)> onConfirm,
        const QString& title);

    // Sends a verification code (phone number or e-mail address, and the device's serial);
    // true when it was sent. The sign-in controller gives this.
    using GetCode = std::function<QCoro::Task<bool>(QString phoneNo, QString email, QString sn)>;
    // The verification code of `account` under "captchaDialog".
    static void showCaptchaCodeDialog(const QString& account, std::function<void(QString)> onConfirm, const QString& sn,
        const QString& title, GetCode getCode);

    // True when `text` is a well-formed e-mail address.
    static bool isEmail(const QString& text);
};

#pragma once

#include "nas_core/dialog/dialog_parts.h"

#include <QPlainTextEdit>

#include <functional>

class MyButton;
class QLabel;

// The key field of the paste dialog: up to 12 lines, Enter submits (Shift+Enter breaks the
// line), and a paste that would make the text longer than any key is refused whole.
class SyncKeyField final : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int maxLines = 12;
    // More characters than a key can have (SyncKeyRules counts its 4 KiB of UTF-8).
    static constexpr qsizetype maxCharacters = 8192;

    explicit SyncKeyField(QWidget* parent = nullptr);

Q_SIGNALS:
    void submitted();
    void pasteRefused();

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The dialog "pasteKey" in which the user pastes the key of a folder to receive. Create reports
// the text as typed; the close icon and Cancel ask to close it.
class DialogPasteKeyWidget final : public DialogCard {
    Q_OBJECT

public:
    explicit DialogPasteKeyWidget(QWidget* parent = nullptr);

    SyncKeyField* field() const { return field_; }
    QString typed() const;

Q_SIGNALS:
    void createRequested(const QString& typed);
    void closeRequested();
    void pasteRefused();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* title_;
    SyncKeyField* field_;
    MyButton* create_;
    MyButton* cancel_;
};

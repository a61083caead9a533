#pragma once

#include <QWidget>

class QVBoxLayout;

// The settings window's language list: one row per supported language, the current one dark
// with a check mark. Choosing a row switches every screen at once and stores the choice.
class LanguagePage final : public QWidget {
    Q_OBJECT

public:
    explicit LanguagePage(QWidget* parent = nullptr);

    // The name of a language tag, the same in every language; "" for an unknown tag.
    static QString languageName(const QString& tag);
    // The tags of the rows, in order ("en", "zh_CN").
    static QStringList tags();
    // Switches to the language of `tag` and stores it under "language".
    static void choose(const QString& tag);

signals:
    void languageChosen(const QString& tag);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuildRows();

    QVBoxLayout* rows_;
};

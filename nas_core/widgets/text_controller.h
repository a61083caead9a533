#pragma once

#include <QObject>
#include <QString>

#include <utility>

// The text of an input box, owned by whoever reads it (a form, a dialog). The box shows it and
// writes every edit back; setText() from code shows up in the box.
class TextController final : public QObject {
    Q_OBJECT

public:
    explicit TextController(QString text = {}, QObject* parent = nullptr)
        : QObject(parent)
        , text_(std::move(text))
    {
    }

    const QString& text() const { return text_; }
    void setText(const QString& text)
    {
        if (text == text_) {
            return;
        }
        text_ = text;
        Q_EMIT textChanged(text_);
    }
    void clear() { setText(QString()); }

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    QString text_;
};

#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>

class ControllerRegistry;
struct PageContext;

// The empty state of the list pages: an optional 300 x 300 picture (the asset's glyph in the
// accent on a pale disc) above a light grey text, centred.
class ListEmptyState final : public QWidget {
    Q_OBJECT

public:
    static constexpr int pictureSize = 300;

    explicit ListEmptyState(QString image, QWidget* parent = nullptr);
    void setText(const QString& text) { text_->setText(text); }
    QLabel* label() const { return text_; }

private:
    QLabel* text_;
};

// Starts `refresh` the first time `page` is shown and on F5 while it is shown.
void refreshWhenShown(QWidget* page, std::function<void()> refresh);

// The registry of the page's context, the application's when the context has none.
ControllerRegistry& controllersOf(const PageContext& context);

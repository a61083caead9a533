#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class LoadAssetImage;
class QToolButton;

// The language icon with its pop-up list of the supported languages (every table has the same
// two). A row switches the program-wide language, which every table follows, and stores the tag
// under "language".
class TranslationSelect : public QWidget {
    Q_OBJECT

public:
    static inline const QString popupTag = QStringLiteral("TranslationSelect");

    explicit TranslationSelect(std::optional<QString> iconTranslate = std::nullopt, QWidget* parent = nullptr);

    // Opens the pop-up below this view; `onClosed` runs when it closes for any reason.
    void showDialog(std::function<void()> onClosed = {});
    bool isOpen() const { return open_; }
    // Tints the icon and its arrow (the assets' own colours when not called).
    void setIconColor(const QColor& colour);

    // The fixed name of a locale tag, "" when it has none.
    static QString languageName(const QString& tag);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void toggle();
    void setOpen(bool open);

    LoadAssetImage* icon_;
    LoadAssetImage* arrow_;
    bool open_ = false;
};

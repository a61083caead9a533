#include "nas_core/style/nas_palette.h"

#include "nas_core/style/text_styles.h"

#include <QGuiApplication>
#include <QWidget>

NasPalette NasPalette::light()
{
    return NasPalette {QColor(0xFF4887F8), QColor(Qt::white), QColor(0xFFF7F8FA), QColor(Qt::white),
        QColor(0xFF2B2929), QColor(0xFF909399), QColor(0xFFE4E7ED), QColor(0xFFFF4F4F), QColor(0xFF606266), false};
}

NasPalette NasPalette::darkPalette()
{
    return NasPalette {QColor(0xFF4887F8), QColor(Qt::white), QColor(0xFF1C1D21), QColor(0xFF26282D),
        QColor(0xFFE8E9EC), QColor(0xFF9AA0AA), QColor(0xFF3A3D44), QColor(0xFFFF6B6B), QColor(0xFFB8BDC6), true};
}

NasPalette NasPalette::fromDesktop()
{
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128 ? darkPalette() : light();
}

QPalette NasPalette::toQPalette() const
{
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, secondaryText);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, onAccent);
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::ToolTipBase, surface);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Mid, divider);
    p.setColor(QPalette::Disabled, QPalette::Text, secondaryText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, secondaryText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, secondaryText);
    return p;
}

void applyNasTheme(QWidget* root, const NasPalette& palette)
{
    if (root == nullptr) {
        return;
    }
    root->setPalette(palette.toQPalette());
    root->setAutoFillBackground(true);
    root->setFont(NasTextStyles::font());
}

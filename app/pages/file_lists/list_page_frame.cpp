#include "app/pages/file_lists/list_page_frame.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/state/controller_registry.h"
#include "nas_router/page_context.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include <memory>

ListEmptyState::ListEmptyState(QString image, QWidget* parent)
    : QWidget(parent)
    , text_(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    if (!image.isEmpty()) {
        column->addWidget(new LoadAssetImage(std::move(image), 300, 300, this), 0, Qt::AlignHCenter);
    }
    text_->setAlignment(Qt::AlignCenter);
    text_->setFont(NasTextStyles::font(14));
    QPalette colours = text_->palette();
    colours.setColor(QPalette::WindowText, NasPalette::current().secondaryText);
    text_->setPalette(colours);
    column->addWidget(text_, 0, Qt::AlignHCenter);
    column->addStretch(2);
}

namespace {
class FirstShowWatch final : public QObject {
public:
    FirstShowWatch(QWidget* page, std::function<void()> refresh)
        : QObject(page)
        , refresh_(std::move(refresh))
    {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            refresh_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> refresh_;
    bool shown_ = false;
};
} // namespace

void refreshWhenShown(QWidget* page, std::function<void()> refresh)
{
    new FirstShowWatch(page, refresh);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), page);
    f5->setContext(Qt::WindowShortcut); // a hidden page's shortcut does not fire
    QObject::connect(f5, &QShortcut::activated, page, std::move(refresh));
}

ControllerRegistry& controllersOf(const PageContext& context)
{
    return context.controllers != nullptr ? *context.controllers : ControllerRegistry::global();
}

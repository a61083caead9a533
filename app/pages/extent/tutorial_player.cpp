/*
 * Holds the player that shows its address as text and the choice of which maker the tutorial uses.
 * A maker set through setTutorialPlayerFactory() wins; otherwise the default one tries libmpv and
 * falls back to the text player.
 */
#include "app/pages/extent/tutorial_player.h"

#include "app/pages/extent/mpv_tutorial_player.h"

#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QLabel>

namespace {

// A static inside the function is built on first use, empty, so it does not depend on the order in
// which other static objects are set up.
TutorialPlayerFactory& storedFactory()
{
    static TutorialPlayerFactory factory;
    return factory;
}

} // namespace

AddressOnlyPlayer::AddressOnlyPlayer(QObject* parent)
    : TutorialPlayer(parent)
    , surface_(new QLabel)
{
    const NasPalette& palette = NasPalette::current();
    surface_->setObjectName(QStringLiteral("tutorialAddress"));
    surface_->setAlignment(Qt::AlignCenter);
    surface_->setWordWrap(true);
    surface_->setMargin(16);
    // Keeps QLabel from reading characters of the address as rich text.
    surface_->setTextFormat(Qt::PlainText);
    surface_->setAutoFillBackground(true);
    QPalette colours = surface_->palette();
    colours.setColor(QPalette::Window, palette.toast);
    colours.setColor(QPalette::WindowText, palette.onToast);
    surface_->setPalette(colours);
    surface_->setFont(NasTextStyles::font(12));
}

AddressOnlyPlayer::~AddressOnlyPlayer()
{
    // The pointer is null if a parent widget has already deleted the label, and deleting null does
    // nothing.
    delete surface_.data();
}

QWidget* AddressOnlyPlayer::surface()
{
    return surface_.data();
}

void AddressOnlyPlayer::open(const QUrl& address, bool)
{
    if (released_) {
        return;
    }
    address_ = address;
    if (surface_) {
        surface_->setText(address.toDisplayString());
    }
    Q_EMIT changed();
}

void AddressOnlyPlayer::setMuted(bool muted)
{
    muted_ = muted;
    Q_EMIT changed();
}

void AddressOnlyPlayer::release()
{
    released_ = true;
    if (surface_) {
        surface_->clear();
    }
    Q_EMIT changed();
}

// Returns a copy, so a maker already handed out is not affected by a later
// setTutorialPlayerFactory().
TutorialPlayerFactory tutorialPlayerFactory()
{
    if (storedFactory()) {
        return storedFactory();
    }
    // libmpv is tried each time the maker is called, not when it is fetched.
    return []() -> std::unique_ptr<TutorialPlayer> {
        auto player = std::make_unique<MpvTutorialPlayer>();
        if (player->isValid()) {
            return player;
        }
        // No libmpv: the address on black rather than nothing.
        return std::make_unique<AddressOnlyPlayer>();
    };
}

void setTutorialPlayerFactory(TutorialPlayerFactory factory)
{
    storedFactory() = std::move(factory);
}

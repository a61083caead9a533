/*
 * Turns one request for a file's metadata into a state, a list of panels and an error code,
 * announcing each change through changed(). Each load() clears the previous result first, so old
 * panels never stand beside a new state.
 */
#include "app/pages/poster/detail/film_meta_controller.h"

#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/media/nas_poster.h"
#include "nas_sdk/log/log.h"

#include <exception>

FilmMetaController::FilmMetaController(QObject* parent)
    : QObject(parent)
{
}

QCoro::Task<> FilmMetaController::load(QString absolutePath)
{
    // Raised even for an empty path, so a call still waiting finds a different number and drops
    // its answer.
    const quint64 ticket = ++loads_;
    panels_.clear();
    error_.clear();
    if (absolutePath.isEmpty()) {
        state_ = State::idle;
        Q_EMIT changed();
        co_return;
    }
    const PageGuard guard {this};
    state_ = State::loading;
    Q_EMIT changed();
    SdkResponse<SdkFilmMetaData> answer;
    bool thrown = false;
    try {
        auto asking = NasPoster::getFilmMetaData(absolutePath);
        answer = co_await std::move(asking);
    } catch (const std::exception& error) {
        Log::i(QStringLiteral("FilmMetaController: unreadable answer: %1").arg(QString::fromUtf8(error.what())));
        thrown = true;
    }
    if (!guard || ticket != loads_) {
        co_return;
    }
    if (thrown) {
        state_ = State::unreadable;
    } else if (!answer.status) {
        error_ = answer.msg;
        // A refusal without a message has no code to show and counts as unreadable.
        state_ = answer.msg.isEmpty() ? State::unreadable : State::failed;
    } else if (!FilmMetaPanels::isReadable(answer.data)) {
        state_ = State::unreadable;
    } else {
        panels_ = FilmMetaPanels::panelsOf(answer.data, FilmMetaPanels::extensionOf(absolutePath));
        state_ = State::shown;
    }
    Q_EMIT changed();
}

/*
 * Answers by plain text checks what may be handed to libmpv; it holds no state and sends nothing,
 * so callers must act on the answers. The command names are compared exactly, including case.
 * playableAddress() ends with the same isSafe() check that areSafe() applies to each argument.
 */
#include "nas_video_player/mpv/mpv_argument.h"

#include <array>

namespace MpvArgument {

bool isSafe(QStringView text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(u'\0')) {
            return false;
        }
    }
    return true;
}

bool areSafe(const QStringList& arguments)
{
    if (arguments.isEmpty()) {
        return false;
    }
    for (const QString& argument : arguments) {
        if (!isSafe(argument)) {
            return false;
        }
    }
    return true;
}

std::optional<QString> playableAddress(const QUrl& address)
{
    if (!address.isValid() || address.host().isEmpty()) {
        return std::nullopt;
    }
    const QString scheme = address.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        return std::nullopt;
    }
    // The check runs on the encoded text because that is the very string returned.
    QString text = address.toString(QUrl::FullyEncoded);
    if (!isSafe(text)) {
        return std::nullopt;
    }
    return text;
}

// The position counts the command's name as 0: in "loadfile", address, the address is at 1. None
// means that the command is not in this list.
std::optional<int> addressArgumentOf(QStringView command)
{
    static constexpr std::array opening {u"loadfile", u"loadlist", u"sub-add", u"audio-add", u"video-add"};
    for (const char16_t* name : opening) {
        if (command == QStringView(name)) {
            return 1;
        }
    }
    return std::nullopt;
}

bool isForbiddenCommand(QStringView command)
{
    static constexpr std::array forbidden {u"run", u"subprocess", u"load-script", u"load-config-file",
        u"load-input-conf", u"script-message", u"script-message-to", u"script-binding", u"dump-cache"};
    for (const char16_t* name : forbidden) {
        if (command == QStringView(name)) {
            return true;
        }
    }
    return false;
}

} // namespace MpvArgument

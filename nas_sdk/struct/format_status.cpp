/*
 * Translates between the device's status words and FormatStatus in two independent directions.
 * Incoming words are looked up in a constant table, while the names given out come from a switch.
 * The two are not inverse: the names begin with a small letter and the table's words with a
 * capital, so a name fed back into the lookup gives unknown.
 */
#include "nas_sdk/struct/format_status.h"

#include <array>

namespace {

struct StatusWord {
    QStringView word;
    FormatStatus status;
};

// Two words share rebooting, so a status does not lead back to one word. A word without an entry
// here reads as unknown.
constexpr std::array statusWords{
    StatusWord{u"Verifying", FormatStatus::verifying},
    StatusWord{u"Formatting", FormatStatus::formatting},
    StatusWord{u"DisksIniting", FormatStatus::disksIniting},
    StatusWord{u"Finished", FormatStatus::finished},
    StatusWord{u"Downloading", FormatStatus::downloading},
    StatusWord{u"Upgrading", FormatStatus::upgrading},
    StatusWord{u"Rebooting", FormatStatus::rebooting},
    StatusWord{u"Reloading", FormatStatus::rebooting},
    StatusWord{u"BuildDNES", FormatStatus::buildDNES},
    StatusWord{u"ReStartWaiting", FormatStatus::reStartWaiting},
    StatusWord{u"Copying", FormatStatus::copying},
    StatusWord{u"Moving", FormatStatus::moving},
};

} // namespace

QString toString(FormatStatus status)
{
    switch (status) {
    case FormatStatus::verifying:
        return QStringLiteral("verifying");
    case FormatStatus::formatting:
        return QStringLiteral("formatting");
    case FormatStatus::disksIniting:
        return QStringLiteral("disksIniting");
    case FormatStatus::finished:
        return QStringLiteral("finished");
    case FormatStatus::downloading:
        return QStringLiteral("downloading");
    case FormatStatus::upgrading:
        return QStringLiteral("upgrading");
    case FormatStatus::rebooting:
        return QStringLiteral("rebooting");
    case FormatStatus::buildDNES:
        return QStringLiteral("buildDNES");
    case FormatStatus::reStartWaiting:
        return QStringLiteral("reStartWaiting");
    case FormatStatus::copying:
        return QStringLiteral("copying");
    case FormatStatus::moving:
        return QStringLiteral("moving");
    case FormatStatus::unknown:
        return QStringLiteral("unknown");
    }
    // Reached only by a value that is no enumerator, such as one cast from an integer. As the
    // switch has no default, compilers that check enum switches can report a missing case.
    return QStringLiteral("unknown");
}

FormatStatus formatStatusFrom(QStringView word)
{
    for (const auto& entry : statusWords) {
        if (entry.word == word) {
            return entry.status;
        }
    }
    return FormatStatus::unknown;
}

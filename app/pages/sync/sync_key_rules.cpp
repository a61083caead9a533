#include "app/pages/sync/sync_key_rules.h"

namespace SyncKeyRules {

Checked check(const QString& pasted)
{
    // Longer than any key even before the blanks go: not looked at further.
    if (pasted.size() > 4 * maxKeyBytes) {
        return {QString(), Refusal::tooLong};
    }
    const QString key = pasted.trimmed();
    if (key.isEmpty()) {
        return {QString(), Refusal::empty};
    }
    if (key.toUtf8().size() > maxKeyBytes) {
        return {QString(), Refusal::tooLong};
    }
    for (const QChar character : key) {
        const QChar::Category category = character.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format) {
            return {QString(), Refusal::controlCharacters};
        }
    }
    return {key, std::nullopt};
}

} // namespace SyncKeyRules

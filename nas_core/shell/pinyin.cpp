/*
 * Finds the reading of an ideograph through one table shared by the whole process. Pinyin::of
 * turns away characters outside the block, then the table, under its lock, asks ICU the first time
 * and answers from its array afterwards.
 */
#include "nas_core/shell/pinyin.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <mutex>

namespace {

class Table {
public:
    QString readingOf(char32_t ideograph)
    {
        // U+4E2D gives index 45. A character outside the block would index past the arrays, so
        // callers must check it first.
        const std::size_t index = ideograph - Pinyin::firstIdeograph;
        const std::lock_guard lock(mutex_);
        if (!known_[index]) {
            readings_[index] = transliterate(ideograph);
            known_[index] = true;
        }
        return readings_[index];
    }

private:
    // Call with mutex_ held: it guards the transliterator as well as the arrays.
    QString transliterate(char32_t ideograph)
    {
        const QString itself = QString::fromUcs4(&ideograph, 1);
        if (!made_) {
            // Set before the attempt, so a failed creation is not tried again and each character
            // then reads as itself.
            made_ = true;
            UErrorCode status = U_ZERO_ERROR;
            transliterator_.reset(icu::Transliterator::createInstance(
                icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
            if (U_FAILURE(status)) {
                transliterator_.reset();
            }
        }
        if (transliterator_ == nullptr) {
            return itself;
        }
        icu::UnicodeString text(static_cast<UChar32>(ideograph));
        transliterator_->transliterate(text);
        const QString reading = QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length()).trimmed().toUpper();
        return reading.isEmpty() ? itself : reading;
    }

    static constexpr std::size_t size = Pinyin::lastIdeograph - Pinyin::firstIdeograph + 1;
    std::mutex mutex_;
    bool made_ = false;
    std::unique_ptr<icu::Transliterator> transliterator_;
    std::array<QString, size> readings_;
    std::array<bool, size> known_ {};
};

Table& table()
{
    static Table instance;
    return instance;
}

} // namespace

QString Pinyin::of(char32_t ideograph)
{
    return isIdeograph(ideograph) ? table().readingOf(ideograph) : QString();
}

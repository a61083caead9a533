#include "nas_sdk/log/json_member_value.h"

namespace {

// One character of the JSON text being read, and where the next one starts. In escaped form a
// backslash and the character after it stand for that character.
struct Step {
    QChar character;
    qsizetype next = 0;
};

class Reader {
public:
    Reader(QStringView text, qsizetype position, bool escaped)
        : text_(text)
        , position_(position)
        , escaped_(escaped)
    {
    }

    bool atEnd() const { return position_ >= text_.size(); }
    qsizetype position() const { return position_; }

    QChar peek() const { return step().character; }
    QChar take()
    {
        const Step taken = step();
        position_ = taken.next;
        return taken.character;
    }

private:
    Step step() const
    {
        if (escaped_ && text_[position_] == QLatin1Char('\\') && position_ + 1 < text_.size()) {
            return {text_[position_ + 1], position_ + 2};
        }
        return {text_[position_], position_ + 1};
    }

    QStringView text_;
    qsizetype position_;
    bool escaped_;
};

// Reads a text after its opening quote, through the closing one.
void skipText(Reader& reader)
{
    while (!reader.atEnd()) {
        const QChar character = reader.take();
        if (character == QLatin1Char('"')) {
            return;
        }
        if (character == QLatin1Char('\\') && !reader.atEnd()) {
            reader.take();
        }
    }
}

// Reads a list or map after its opening bracket, through the bracket that closes it. Counted,
// not recursive: nesting costs nothing.
void skipStructure(Reader& reader)
{
    qsizetype open = 1;
    while (!reader.atEnd() && open > 0) {
        const QChar character = reader.take();
        if (character == QLatin1Char('"')) {
            skipText(reader);
        } else if (character == QLatin1Char('[') || character == QLatin1Char('{')) {
            ++open;
        } else if (character == QLatin1Char(']') || character == QLatin1Char('}')) {
            --open;
        }
    }
}

bool isNumberCharacter(QChar character)
{
    return character.isDigit() || character == QLatin1Char('.') || character == QLatin1Char('e')
           || character == QLatin1Char('E') || character == QLatin1Char('+') || character == QLatin1Char('-');
}

} // namespace

namespace JsonMemberValue {

std::optional<Extent> extentAt(QStringView text, qsizetype start, bool escaped)
{
    Reader reader(text, start, escaped);
    if (reader.atEnd()) {
        return std::nullopt;
    }
    const QChar first = reader.peek();
    if (first == QLatin1Char('"')) {
        reader.take();
        const bool empty = !reader.atEnd() && reader.peek() == QLatin1Char('"');
        skipText(reader);
        return Extent {reader.position(), empty};
    }
    if (first == QLatin1Char('[') || first == QLatin1Char('{')) {
        reader.take();
        skipStructure(reader);
        return Extent {reader.position(), false};
    }
    if (first.isDigit() || first == QLatin1Char('-')) {
        qsizetype end = start;
        while (end < text.size() && isNumberCharacter(text[end])) {
            ++end;
        }
        return Extent {end, false};
    }
    return std::nullopt;
}

} // namespace JsonMemberValue

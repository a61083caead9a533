// Redaction: the input picks a secret key, the shape its value takes and the text around it;
// a fixed secret is planted there. Neither the text masker nor the JSON masker (nor the log
// line built on them) may let the secret through.
#include "nas_sdk/log/redaction.h"
#include "nas_sdk/network/bounded_log_text.h"
#include "nas_sdk/util/json_depth.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QString secret = QStringLiteral("PLANTEDsecret42");

constexpr std::array keys {"sid", "sId", "sessionid", "token", "pwd_md5", "code", "sign", "readWriteSecret", "key"};

// Filler: letters, digits, blanks and JSON punctuation, but never the secret's own letters run.
QString filler(const QByteArray& bytes)
{
    static constexpr std::string_view alphabet = " ,:;&=[]{}\"\\/?#.-_abcXYZ019\n\t'";
    QString out;
    for (const char byte : bytes) {
        out += QLatin1Char(alphabet[static_cast<unsigned char>(byte) % alphabet.size()]);
    }
    return out;
}

// The planted value in one of the shapes the device and the tools use.
QString planted(unsigned shape, const QString& key, const QString& inside)
{
    switch (shape % 11) {
    case 0: return QStringLiteral("\"%1\":\"%2\"").arg(key, secret);
    case 1: return QStringLiteral("\"%1\": [\"%2\"]").arg(key, inside + secret);
    case 2: return QStringLiteral("\"%1\":{\"a\":\"%3\",\"b\":\"%2\"}").arg(key, secret, inside);
    case 3: return QStringLiteral("\\\"%1\\\":\\\"%2\\\"").arg(key, secret);
    case 4: return QStringLiteral("\\\"%1\\\":[\\\"%3\\\",\\\"%2\\\"]").arg(key, secret, inside);
    case 5: return QStringLiteral("%1=%2").arg(key, secret);
    case 6: return QStringLiteral("%1=\"%2\"; Path=/").arg(key, secret);
    case 7: return QStringLiteral("?%1=%2&x=1").arg(key, secret);
    case 8: return QStringLiteral("%1=\\\"%2\\\"").arg(key, secret);
    // A secret member whose value opens the quoted value of a cookie.
    case 9: return QStringLiteral("\"pwd\":\"%3 %1=\"%2\"; Path=/").arg(key, secret, inside);
    default: return QStringLiteral("\"%1\":\"%3%2\"").arg(key, secret, inside);
    }
}

void checkText(const QString& text)
{
    if (Redaction::redactText(text).contains(secret)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) {
        return 0;
    }
    const QString key = QString::fromLatin1(keys[data[0] % keys.size()]);
    const unsigned shape = data[1];
    const QByteArray rest(reinterpret_cast<const char*>(data + 3), static_cast<qsizetype>(size - 3));
    const qsizetype cut = rest.isEmpty() ? 0 : data[2] % (rest.size() + 1);
    // The inner filler of structures must not close them early: no quotes or brackets there.
    QString inside = filler(rest.left(cut));
    inside.remove(QRegularExpression(QStringLiteral(R"([\"\\\[\]{}])")));
    const QString before = filler(rest.mid(cut, rest.size() / 2));
    // A blank before the key: a key glued to a longer word is no secret key.
    const QString text = before + QLatin1Char(' ') + planted(shape, key, inside) + filler(rest.mid(cut + rest.size() / 2));
    checkText(text);
    // The same text as a JSON value, then as a member of a map and as a secret key's value.
    const nlohmann::ordered_json asText = text.toStdString();
    nlohmann::ordered_json secretMember = nlohmann::ordered_json::object();
    secretMember[key.toStdString()] = nlohmann::ordered_json::array({secret.toStdString()});
    nlohmann::ordered_json tree = nlohmann::ordered_json::object();
    tree["msg"] = asText;
    tree["list"] = nlohmann::ordered_json::array({asText, secretMember});
    if (QString::fromStdString(Redaction::redact(tree).dump()).contains(secret)) {
        std::abort();
    }
    if (BoundedLogText::of(tree, 100000).contains(secret) || BoundedLogText::ofText(text.toStdString(), 100000).contains(secret)) {
        std::abort();
    }
    // Arbitrary bytes as a JSON body: masking must not crash on any of them.
    const nlohmann::ordered_json parsed = JsonDepth::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.is_discarded()) {
        static_cast<void>(BoundedLogText::of(parsed, 2000));
    }
    return 0;
}

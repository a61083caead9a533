/*
 * Makes P-256 keys and X.509 certificates with OpenSSL: create builds a self-signed authority,
 * issueServerCertificate signs a fresh server key with it, and qtServerConfiguration carries such
 * a pair over to Qt as PEM text. Both kinds of certificate go through newCertificate and differ in
 * issuer, name and extension table. An OpenSSL failure travels up as an empty handle, a null
 * pointer, an empty optional or empty bytes, so each caller checks before going on.
 */
#include "tests/support/fake_device/test_certificate_authority.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

#include <openssl/pem.h>
#include <openssl/rand.h>

#include <array>
#include <utility>

namespace {

constexpr long kHour = 3600;
constexpr const char* kAuthorityName = "Fake Device Test Authority";
constexpr const char* kServerName = "127.0.0.1";

struct ExtensionText {
    int nid;
    const char* value;
};

constexpr std::array<ExtensionText, 3> kAuthorityExtensions{{
    {NID_basic_constraints, "critical,CA:TRUE"},
    {NID_key_usage, "critical,keyCertSign,cRLSign"},
    {NID_subject_key_identifier, "hash"},
}};

// The "keyid:always" entry copies the issuer's subject key identifier and fails if there is none,
// so the authority's table must keep its own "hash" entry. The alternative names list the address
// as an IP entry because clients that connect by address do not match it against DNS entries.
constexpr std::array<ExtensionText, 6> kServerExtensions{{
    {NID_basic_constraints, "critical,CA:FALSE"},
    {NID_key_usage, "critical,digitalSignature"},
    {NID_ext_key_usage, "serverAuth"},
    {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
    {NID_subject_key_identifier, "hash"},
    {NID_authority_key_identifier, "keyid:always"},
}};

OpenSsl::Key newKey()
{
    const OpenSsl::KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    // The curve can be chosen only after the key generation has been initialised, so the order of
    // these calls matters.
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1
        || EVP_PKEY_CTX_set_group_name(context.get(), "P-256") != 1) {
        return {};
    }
    // Starting from null makes OpenSSL allocate the key; the returned handle then owns it.
    EVP_PKEY* key = nullptr;
    if (EVP_PKEY_generate(context.get(), &key) != 1) {
        return {};
    }
    return OpenSsl::Key(key);
}

bool setRandomSerial(X509* certificate)
{
    std::array<unsigned char, 8> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        return false;
    }
    bytes[0] &= 0x7f; // a positive serial
    const OpenSsl::Bignum number(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
    // The number is written into the certificate's own serial field, so the pointer that comes
    // back is only tested and must not be freed.
    return number && BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(certificate)) != nullptr;
}

bool setCommonName(X509_NAME* name, const char* commonName)
{
    // The first -1 takes the length from the terminating zero, the second appends the entry at the
    // end of the name.
    return X509_NAME_add_entry_by_txt(
               name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0)
        == 1;
}

bool addExtension(X509* certificate, X509* issuer, const ExtensionText& text)
{
    // The context tells the extension code which certificates to read: "hash" uses the subject's
    // public key, "keyid" the issuer's identifier. For a self-signed certificate both are the same
    // object.
    X509V3_CTX context{};
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    const OpenSsl::Extension extension(X509V3_EXT_nconf_nid(nullptr, &context, text.nid, text.value));
    // X509_add_ext stores a copy, so the handle still frees its own extension.
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

// A certificate for `subjectKey`, signed by `issuerKey`; `issuer` null makes it self-signed.
template <std::size_t Count>
OpenSsl::Certificate newCertificate(EVP_PKEY* subjectKey, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
    const std::array<ExtensionText, Count>& extensions)
{
    OpenSsl::Certificate certificate(X509_new());
    if (!certificate) {
        return {};
    }
    X509* const raw = certificate.get();
    X509* const signer = issuer != nullptr ? issuer : raw;
    // The chain stops at the first failure. Version value 2 means X.509 v3, which extensions
    // require. The start lies an hour back, so a client whose clock is slightly behind still
    // accepts the certificate. The subject name is set before the issuer name because a
    // self-signed certificate copies its own subject.
    bool made = X509_set_version(raw, 2) == 1 && setRandomSerial(raw)
        && X509_gmtime_adj(X509_getm_notBefore(raw), -kHour) != nullptr
        && X509_gmtime_adj(X509_getm_notAfter(raw), 48 * kHour) != nullptr && X509_set_pubkey(raw, subjectKey) == 1
        && setCommonName(X509_get_subject_name(raw), commonName)
        && X509_set_issuer_name(raw, X509_get_subject_name(signer)) == 1;
    // Extensions come after the public key, since the key identifier is a hash of it.
    for (const auto& extension : extensions) {
        made = made && addExtension(raw, signer, extension);
    }
    // Signing comes last because the signature covers everything set above; a later change would
    // invalidate it. The call returns the signature's length, hence the test for more than 0.
    made = made && X509_sign(raw, issuerKey, EVP_sha256()) > 0;
    return made ? std::move(certificate) : OpenSsl::Certificate();
}

} // namespace

TestCertificateAuthority::TestCertificateAuthority(OpenSsl::Certificate certificate, OpenSsl::Key key)
    : certificate_(std::move(certificate))
    , key_(std::move(key))
{
}

std::shared_ptr<const TestCertificateAuthority> TestCertificateAuthority::create()
{
    auto key = newKey();
    if (!key) {
        return nullptr;
    }
    auto certificate = newCertificate(key.get(), kAuthorityName, nullptr, key.get(), kAuthorityExtensions);
    if (!certificate) {
        return nullptr;
    }
    return std::make_shared<const TestCertificateAuthority>(std::move(certificate), std::move(key));
}

QByteArray TestCertificateAuthority::certificatePem() const
{
    // The leading colons select the free function; the plain name would find this member, which
    // takes no argument.
    return ::certificatePem(certificate_.get());
}

std::optional<ServerCredentials> TestCertificateAuthority::issueServerCertificate() const
{
    auto key = newKey();
    if (!key) {
        return std::nullopt;
    }
    auto certificate = newCertificate(key.get(), kServerName, certificate_.get(), key_.get(), kServerExtensions);
    if (!certificate) {
        return std::nullopt;
    }
    return ServerCredentials{std::move(certificate), std::move(key)};
}

namespace {

// What a memory BIO holds.
QByteArray pemText(BIO* bio)
{
    const auto pending = BIO_ctrl_pending(bio);
    QByteArray pem(static_cast<qsizetype>(pending), '\0');
    const int read = BIO_read(bio, pem.data(), static_cast<int>(pending));
    // Reading an empty memory BIO gives a negative result, which ends as empty text.
    if (read < 0) {
        return {};
    }
    pem.truncate(read);
    return pem;
}

} // namespace

QByteArray privateKeyPem(EVP_PKEY* key)
{
    const OpenSsl::Bio bio(BIO_new(BIO_s_mem()));
    // No cipher and no passphrase are given, so the key is written unencrypted and Qt can load it
    // without asking.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        return {};
    }
    return pemText(bio.get());
}

std::optional<QSslConfiguration> TestCertificateAuthority::qtServerConfiguration() const
{
    const auto credentials = issueServerCertificate();
    if (!credentials) {
        return std::nullopt;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(::certificatePem(credentials->certificate.get()), QSsl::Pem));
    // The algorithm named here must match the kind of key newKey makes. Qt parses its own copies
    // from the PEM text, so the OpenSSL handles may be freed on return.
    tls.setPrivateKey(QSslKey(privateKeyPem(credentials->key.get()), QSsl::Ec, QSsl::Pem));
    // On the server side this means that clients are not asked for a certificate.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

QByteArray certificatePem(X509* certificate)
{
    const OpenSsl::Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), certificate) != 1) {
        return {};
    }
    return pemText(bio.get());
}

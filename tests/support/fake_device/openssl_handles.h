/*
 * Ties each OpenSSL object to its own free function through std::unique_ptr, so it is released on
 * every way out of a scope. Null handles skip the deleter. Where an OpenSSL call takes ownership,
 * pass release() rather than get(), or the object is freed twice.
 */
#pragma once

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

// Owning handles of OpenSSL objects.
namespace OpenSsl {
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct KeyContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct ExtensionFree {
    void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
};
// Frees a single BIO; a chain would need BIO_free_all.
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct BignumFree {
    void operator()(BIGNUM* number) const { BN_free(number); }
};

using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, KeyContextFree>;
using Certificate = std::unique_ptr<X509, CertificateFree>;
using Extension = std::unique_ptr<X509_EXTENSION, ExtensionFree>;
using Bio = std::unique_ptr<BIO, BioFree>;
using Bignum = std::unique_ptr<BIGNUM, BignumFree>;
} // namespace OpenSsl

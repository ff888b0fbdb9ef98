/*
 * Feeds bytes through one OpenSSL context, which the constructor makes ready and each finished
 * digest readies again.
 */
#include "core/crypto/bw_digest.h"

#include <openssl/evp.h>

bw_digest::bw_digest() : context(EVP_MD_CTX_new())
{
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
}

bw_digest::~bw_digest()
{
    EVP_MD_CTX_free(context);
}

void bw_digest::add(QByteArrayView bytes)
{
    EVP_DigestUpdate(context, bytes.data(), size_t(bytes.size()));
}

QByteArray bw_digest::hex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context, digest, &size);
    // A finalised context can take no more bytes until it is initialised again.
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    // SHA-256 fills 32 bytes of the buffer, giving 64 digits.
    return QByteArray(reinterpret_cast<const char *>(digest), int(size)).toHex();
}

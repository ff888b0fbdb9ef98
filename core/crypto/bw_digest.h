#ifndef BW_DIGEST_H
#define BW_DIGEST_H

#include <QByteArray>
#include <QByteArrayView>

// A SHA-256 digest of bytes that come a piece at a time: the system's
// library, which uses the processor's own instructions where it has them,
// so that a file of hundreds of megabytes is digested in a fraction of the
// time it takes to write.
class bw_digest
{
public:
    bw_digest();
    ~bw_digest();
    bw_digest(const bw_digest &) = delete;
    bw_digest &operator=(const bw_digest &) = delete;

    void add(QByteArrayView bytes);
    // The digest of every byte added, as lower-case hexadecimal; the digest
    // starts again after it.
    QByteArray hex();

private:
    struct evp_md_ctx_st *context;
};

#endif

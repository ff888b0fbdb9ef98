#include "core/crypto/bw_crc32.h"

#include <zlib.h>

void bw_crc32::add(QByteArrayView bytes)
{
    // Given no bytes at all, zlib gives its starting value: the sum so far is kept.
    if (bytes.isEmpty())
        return;
    sum = crc32_z(sum, reinterpret_cast<const Bytef *>(bytes.data()), size_t(bytes.size()));
}

QByteArray bw_crc32::hex()
{
    const QByteArray digits = QByteArray::number(qulonglong(sum), 16).rightJustified(8, '0');
    sum = 0;
    return digits;
}

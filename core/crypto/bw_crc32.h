#ifndef BW_CRC32_H
#define BW_CRC32_H

#include <QByteArray>
#include <QByteArrayView>

// The CRC-32 of bytes that come a piece at a time, as archives and pictures
// carry it to tell a file cut short or changed by a fault: it finds every
// change of a run of up to 32 bits, and a file of hundreds of megabytes is
// summed in a small part of the time it takes to write.
class bw_crc32
{
public:
    void add(QByteArrayView bytes);
    // The sum of every byte added, as 8 lower-case hexadecimal digits; the
    // sum starts again after it.
    QByteArray hex();

private:
    unsigned long sum = 0;
};

#endif

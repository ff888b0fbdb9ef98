/*
 * Enciphers screens' records one after another into a file and ends it with a trailer line. open()
 * resets the cipher state and the count, add() passes a separator and a record to put(), and
 * commit() ends the cipher text before it writes the trailer. State and sum run on from call to
 * call, so nothing can be put in out of order.
 */
#include "bw4editor/exam_editor/bw_screen_file_writer.h"

#include <algorithm>

bw_screen_file_writer::bw_screen_file_writer(bw_encrypt &cipher) : cipher(cipher) {}

bool bw_screen_file_writer::open(const QString &path, bool owner_only)
{
    state = bw_encrypt::s_encrypt_state();
    count = 0;
    sum.hex();
    return file.open(path, owner_only);
}

QByteArray bw_screen_file_writer::trailer(qint64 screens, const QByteArray &sum)
{
    // The padding fixes the length, so a reader can count back from the end: 3 screens give
    // 0000000003.
    return '\n' + QByteArray(whole_mark) + ' ' + QByteArray::number(screens).rightJustified(10, '0', true) + ' '
           + sum.leftJustified(8, '-', true) + '\n';
}

namespace {
// A screen is enciphered and written in pieces of this many bytes.
constexpr qsizetype piece = bw_encrypt::part_unit * 64 * 1024;
}

bool bw_screen_file_writer::put(QByteArrayView plain, bool last)
{
    // With last set, an empty text still takes one turn, which commit() needs to end the cipher.
    for (qsizetype from = 0; from < plain.size() || (last && from == 0); from += piece) {
        const QByteArrayView part = plain.sliced(from, std::min(piece, plain.size() - from));
        enciphered.clear();
        cipher.encrypt_part(part, state, enciphered, last && from + part.size() == plain.size());
        if (file.device().write(enciphered) != enciphered.size()) {
            file.failed();
            return false;
        }
        sum.add(enciphered);
    }
    return true;
}

bool bw_screen_file_writer::add(QByteArrayView record)
{
    if (!file.is_open())
        return false;
    if (count > 0 && !put(QByteArrayView(separator), false))
        return false;
    ++count;
    return put(record, false);
}

bool bw_screen_file_writer::commit()
{
    if (!file.is_open() || !put(QByteArrayView(), true))
        return false;
    const QByteArray whole = trailer(count, sum.hex());
    if (file.device().write(whole) != whole.size())
        return file.failed();
    return file.commit();
}

void bw_screen_file_writer::drop()
{
    file.drop();
}

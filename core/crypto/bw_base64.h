#ifndef BW_BASE64_H
#define BW_BASE64_H

#include <QtGlobal>

#include <array>

// The Base64 alphabet of QByteArray::toBase64, for the coders of our own that
// work a buffer at a time rather than a character at a time.
namespace bw_base64 {

inline constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each character's value, 64 for one outside the alphabet.
constexpr std::array<unsigned char, 256> values_of()
{
    std::array<unsigned char, 256> values{};
    for (unsigned char &value : values)
        value = 64;
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<unsigned char>(i);
    return values;
}
inline constexpr std::array<unsigned char, 256> values = values_of();

// The length of n bytes' Base64, padded as toBase64 pads it.
constexpr qsizetype size(qsizetype n)
{
    return (n + 2) / 3 * 4;
}

}  // namespace bw_base64

#endif

/*
 * Converts between QString and single-byte Windows-1252 text, one UTF-16 unit per byte in both
 * directions, so output length always equals input length. Code points below 0x80 and from 0xA0 to
 * 0xFF equal their byte. Only bytes 0x80..0x9F go through kHigh; encoding searches it linearly.
 */
#include "data/Win1252.h"

#include <algorithm>
#include <array>

namespace data {
namespace {

// 0x80..0x9F; the five undefined positions map to themselves, as Windows does.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString fromWin1252(const char* bytes, qsizetype length)
{
    QString out(length, Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Example: byte 0x85 becomes kHigh[5], while byte 0xE9 becomes U+00E9 unchanged.
        dst[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

namespace {

char win1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t k = 0; k < kHigh.size(); ++k)
        if (kHigh[k] == c)
            return char(0x80 + k);
    // A character neither in Latin-1 range nor in kHigh, including each half of a surrogate pair,
    // becomes '?', so an astral character yields two.
    return '?';
}

} // namespace

QByteArray toWin1252(const QString& text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        dst[i] = win1252Byte(text[i].unicode());
    return out;
}

void appendWin1252(std::string& out, QStringView text)
{
    const std::size_t at = out.size();
    out.resize(at + std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i)
        out[at + std::size_t(i)] = win1252Byte(text[i].unicode());
}

bool inWin1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    // The same test as win1252Byte without the '?' fallback; code points above U+FFFF never match
    // and return false.
    return std::find(kHigh.begin(), kHigh.end(), c) != kHigh.end();
}

} // namespace data

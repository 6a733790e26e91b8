/*
 * Implements single DES on 64-bit blocks in ECB mode, and the encryption of short text values for
 * settings files. Blocks are read big-endian into 64-bit integers, permuted by table, and run
 * through sixteen Feistel rounds with subkeys from the key schedule. Decryption runs the same
 * rounds with the subkeys reversed. Text values become GBK bytes, zero-padded to whole blocks and
 * written as uppercase hex, under a key folded from a key text.
 */
#include "platform/os/des.h"

#include "platform/os/gbk.h"

#include <array>
#include <cstdint>

namespace {

// Tables as printed in FIPS 46-3: bit 1 is the most significant bit.
constexpr std::uint8_t kIP[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

constexpr std::uint8_t kFP[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

constexpr std::uint8_t kE[48] = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,
    8,  9,  10, 11, 12, 13, 12, 13, 14, 15, 16, 17,
    16, 17, 18, 19, 20, 21, 20, 21, 22, 23, 24, 25,
    24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

constexpr std::uint8_t kP[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

constexpr std::uint8_t kPC1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

constexpr std::uint8_t kPC2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

constexpr std::uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Row-major: row (outer bits) * 16 + column (inner four bits).
constexpr std::uint8_t kS[8][64] = {
    {14, 4,  13, 1,  2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0,  7,
     0,  15, 7,  4,  14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3,  8,
     4,  1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5,  0,
     15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7,  2,  13, 12, 0,  5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0,  1,  10, 6,  9,  11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8,  12, 6,  9,  3,  2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3,  4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8,  15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3,  0,  6,  9,  10, 1,  2,  8,  5,  11, 12, 4,  15,
     13, 8,  11, 5,  6,  15, 0,  3,  4,  7,  2,  12, 1,  10, 14, 9,
     10, 6,  9,  0,  12, 11, 7,  13, 15, 1,  3,  14, 5,  2,  8,  4,
     3,  15, 0,  6,  10, 1,  13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0,  14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9,  8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3,  0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7,  12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9,  5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9,  7,  5,  10, 6,  1,
     13, 0,  11, 7,  4,  9,  1,  10, 14, 3,  5,  12, 2,  15, 8,  6,
     1,  4,  11, 13, 12, 3,  7,  14, 10, 15, 6,  8,  0,  5,  9,  2,
     6,  11, 13, 8,  1,  4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8,  10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11}};

// Output bit j takes input bit table[j], both counted from the most
// significant end of their widths.
template <std::size_t N>
std::uint64_t permute(std::uint64_t in, int inBits, const std::uint8_t (&table)[N])
{
    std::uint64_t out = 0;
    // Each step shifts the result left and appends one input bit, so the first table entry ends up
    // most significant. With inBits 64, entry 1 reads in >> 63 (the top bit) and entry 64 reads
    // the lowest bit.
    for (std::uint8_t pos : table)
        out = (out << 1) | ((in >> (inBits - pos)) & 1u);
    return out;
}

using Schedule = std::array<std::uint64_t, 16>;

Schedule keySchedule(std::uint64_t key)
{
    constexpr std::uint32_t mask28 = 0x0FFFFFFFu;
    // PC-1 keeps 56 of the key's 64 bits, leaving out the parity bits, and the result splits into
    // two 28-bit halves C and D.
    const std::uint64_t cd = permute(key, 64, kPC1);
    std::uint32_t c = std::uint32_t(cd >> 28) & mask28;
    std::uint32_t d = std::uint32_t(cd) & mask28;
    Schedule ks{};
    for (int round = 0; round < 16; ++round) {
        const int s = kShifts[round];
        // Each half rotates left within 28 bits by the round's shift count, and the mask drops
        // bits pushed past bit 27. The rotations accumulate, so a round's subkey is PC-2's 48 bits
        // of the halves after every shift up to that round.
        c = ((c << s) | (c >> (28 - s))) & mask28;
        d = ((d << s) | (d >> (28 - s))) & mask28;
        ks[round] = permute((std::uint64_t(c) << 28) | d, 56, kPC2);
    }
    return ks;
}

std::uint32_t feistel(std::uint32_t r, std::uint64_t subkey)
{
    // The 32-bit half is expanded to 48 bits and mixed with the 48-bit subkey. The eight S-boxes
    // then read six bits each, box 0 from the top (bits 47..42 at shift 42).
    const std::uint64_t x = permute(r, 32, kE) ^ subkey;
    std::uint32_t out = 0;
    for (int box = 0; box < 8; ++box) {
        const unsigned six = unsigned(x >> (42 - 6 * box)) & 0x3Fu;
        // The outer two bits pick the row and the inner four the column: six = 33 (100001) gives
        // row 3, column 0; six = 30 (011110) gives row 0, column 15.
        const unsigned row = ((six >> 4) & 2u) | (six & 1u);
        const unsigned col = (six >> 1) & 0xFu;
        // Each box yields four bits, appended so that box 0 lands in the top nibble of the 32-bit
        // result before the P permutation.
        out = (out << 4) | kS[box][row * 16 + col];
    }
    return std::uint32_t(permute(out, 32, kP));
}

std::uint64_t cryptBlock(std::uint64_t block, const Schedule &ks, bool decrypt)
{
    const std::uint64_t ip = permute(block, 64, kIP);
    std::uint32_t l = std::uint32_t(ip >> 32);
    std::uint32_t r = std::uint32_t(ip);
    for (int round = 0; round < 16; ++round) {
        // Decryption runs the same network with the subkeys taken from last to first.
        const std::uint32_t next = l ^ feistel(r, ks[decrypt ? 15 - round : round]);
        l = r;
        r = next;
    }
    // The halves swap once more before the final permutation.
    return permute((std::uint64_t(r) << 32) | l, 64, kFP);
}

std::uint64_t load(const char *p)
{
    // Byte 0 becomes the most significant byte, so the text's first byte holds DES bits 1 to 8;
    // store() writes bytes back in the same order.
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | std::uint8_t(p[i]);
    return v;
}

void store(std::uint64_t v, char *p)
{
    for (int i = 7; i >= 0; --i) {
        p[i] = char(v & 0xFFu);
        v >>= 8;
    }
}

// ECB over whole blocks; the caller pads.
QByteArray cryptEcb(const QByteArray &data, const QByteArray &key, bool decrypt)
{
    // Only the first 8 key bytes are read; every caller in this file supplies exactly 8.
    const Schedule ks = keySchedule(load(key.constData()));
    QByteArray out(data.size(), '\0');
    // A trailing partial block is not processed and stays zero in the output, which always has the
    // input's length.
    for (qsizetype i = 0; i + 8 <= data.size(); i += 8)
        store(cryptBlock(load(data.constData() + i), ks, decrypt), out.data() + i);
    return out;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Pairs from the start, a lone last digit read on its own; false on any
// character that is not a hex digit.
bool decodeHex(const QString &text, QByteArray &out)
{
    out.clear();
    out.reserve(text.size() / 2 + 1);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int hi = hexDigit(text.at(i));
        if (hi < 0)
            return false;
        if (i + 1 == text.size()) {
            out.append(char(hi));
            break;
        }
        const int lo = hexDigit(text.at(i + 1));
        if (lo < 0)
            return false;
        out.append(char(hi * 16 + lo));
    }
    return true;
}

} // namespace

QByteArray DesEncryptBlock(const QByteArray &block, const QByteArray &key)
{
    // Anything but exactly one 8-byte block with an 8-byte key gives an empty array instead of a
    // result.
    if (block.size() != 8 || key.size() != 8)
        return {};
    return cryptEcb(block, key, false);
}

QByteArray DesDecryptBlock(const QByteArray &block, const QByteArray &key)
{
    if (block.size() != 8 || key.size() != 8)
        return {};
    return cryptEcb(block, key, true);
}

QByteArray FoldDesKey(const QString &keyText)
{
    QByteArray key(8, '\0');
    const QByteArray bytes = toGbk(keyText);
    // Byte k of the GBK text is added into slot (k+1) mod 8, wrapping at 256. For a 9-byte text,
    // bytes 0..6 fill slots 1..7, byte 7 goes to slot 0, and byte 8 is added onto slot 1.
    for (qsizetype i = 1; i <= bytes.size(); ++i)
        key[i % 8] = char(std::uint8_t(key[i % 8]) + std::uint8_t(bytes[i - 1]));
    return key;
}

QString DecryptIniValue(const QString &value, const QString &keyText)
{
    QByteArray cipher;
    // Empty text, or text with a non-hex character, decrypts to empty text.
    if (value.isEmpty() || !decodeHex(value, cipher))
        return {};
    // Hex that does not fill whole blocks is zero-padded (12 bytes become 16) so that cryptEcb
    // processes every byte.
    if (const qsizetype rest = cipher.size() % 8)
        cipher.append(8 - rest, '\0');
    QByteArray plain = cryptEcb(cipher, FoldDesKey(keyText), true);
    // Cutting at the first zero byte removes the zero padding that EncryptIniValue adds.
    if (const qsizetype zero = plain.indexOf('\0'); zero >= 0)
        plain.truncate(zero);
    return fromGbk(plain);
}

QString EncryptIniValue(const QString &plain, const QString &keyText)
{
    QByteArray bytes = toGbk(plain);
    // A 5-byte GBK text gets 3 zero bytes and becomes one block, written as 16 uppercase hex
    // digits. An empty text stays empty and so writes empty hex, which DecryptIniValue reads back
    // as empty.
    if (const qsizetype rest = bytes.size() % 8)
        bytes.append(8 - rest, '\0');
    return QString::fromLatin1(cryptEcb(bytes, FoldDesKey(keyText), false).toHex().toUpper());
}

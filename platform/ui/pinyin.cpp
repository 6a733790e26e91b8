/*
 * Looks up characters in the generated table: a dense array indexed directly for U+3400–U+9FFF,
 * and a sparse array sorted by code point for all others. A table value holds the set of initials
 * in bits 0–25 and 1 plus the first reading's initial in bits 27–31. ASCII never touches the
 * table.
 */
#include "platform/ui/pinyin.h"

#include <QList>

#include <algorithm>

#include "pinyin_table.inc"

namespace Pinyin {

namespace {

quint32 tableValue(char32_t ch)
{
    using namespace pinyin_table;
    if (ch >= kDenseFirst && ch <= kDenseLast)
        return kDense[ch - kDenseFirst];
    const auto end = std::end(kSparse);
    // The binary search relies on kSparse being sorted by cp. The generator emits it from a
    // std::map in key order. A miss gives 0.
    const auto it = std::lower_bound(std::begin(kSparse), end, ch,
                                     [](const Sparse &s, char32_t c) { return s.cp < c; });
    return it != end && it->cp == ch ? it->value : 0;
}

// Keeps the initial-set bits 0–25 and drops the first-initial field.
constexpr quint32 kMaskBits = (1u << 26) - 1;

} // namespace

QString withoutMarks(QStringView text)
{
    QString s = text.toString();
    const qsizetype open = s.indexOf(QChar(0x3010));
    if (open >= 0)
        s.remove(open, 1);
    const qsizetype close = s.indexOf(QChar(0x3011));
    if (close >= 0)
        s.remove(close, 1);
    return s;
}

quint32 initialSet(char32_t ch)
{
    if (ch < 128) {
        // Upper-cases by subtracting 32: 'b' (98) becomes 'B' (66), giving bit 1.
        const char32_t u = (ch >= 'a' && ch <= 'z') ? ch - 32 : ch;
        return (u >= 'A' && u <= 'Z') ? 1u << (u - 'A') : 0;
    }
    return tableValue(ch) & kMaskBits;
}

QChar initial(char32_t ch)
{
    if (ch < 128)
        return QChar(char16_t((ch >= 'a' && ch <= 'z') ? ch - 32 : ch));
    // For example, a stored 26 gives 'A'+25 = 'Z'. A stored 0 means no kMandarin reading, which
    // gives a blank.
    const quint32 first = tableValue(ch) >> 27;
    return first ? QChar(char16_t('A' + first - 1)) : QChar(u' ');
}

quint32 charSignature(char32_t ch)
{
    if (ch < 128) {
        const quint32 set = initialSet(ch);
        // A non-letter keeps its code under kLiteral: '3' becomes 0x80000033. Table values never
        // carry kLiteral after masking.
        return set ? set : kLiteral | quint32(ch);
    }
    return tableValue(ch) & kMaskBits;
}

bool signatureMatches(quint32 sig, QChar f)
{
    char16_t c = f.unicode();
    if (c >= 'a' && c <= 'z')
        c -= 32;
    if (c >= 'A' && c <= 'Z')
        return !(sig & kLiteral) && (sig & (1u << (c - 'A')));
    if (c == ' ') // a character without a reading counts as a blank
        return sig == 0 || sig == (kLiteral | ' ');
    if (c < 128)
        return sig == (kLiteral | c);
    // A non-ASCII filter character never matches.
    return false;
}

} // namespace Pinyin

QChar PinyinInitial(char32_t ch) { return Pinyin::initial(ch); }

QString PinyinInitials(QStringView text, int n)
{
    QString out;
    if (n <= 0)
        return out;
    const QString s = Pinyin::withoutMarks(text);
    Pinyin::forEachCodePoint(s, [&](char32_t c) {
        // Past n characters, the walk continues but appends nothing.
        if (out.size() < n)
            out.append(Pinyin::initial(c));
    });
    return out;
}

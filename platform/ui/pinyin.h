#pragma once
#include <QChar>
#include <QString>
#include <QStringView>

// Pinyin initials of Chinese characters, from the Unihan readings turned into
// a table when the program is built (nothing is read at run time).
//
// A character can have several readings (长 is cháng and zhǎng), so it has a
// set of initials: a bit mask, bit 0 for A up to bit 25 for Z.
namespace Pinyin {

// The initials of every reading of the character; 0 when it has none.
quint32 initialSet(char32_t ch);
// The initial of its first Mandarin reading (长 → Z, 都 → D); a blank when
// the character has no reading. An ASCII character gives itself, upper-cased.
QChar initial(char32_t ch);

// One character of a text as the initial match sees it: an ASCII letter or a
// character with readings as a set of letters, any other ASCII character as
// itself, a character without a reading as the empty set (a blank).
constexpr quint32 kLiteral = 0x80000000u;
quint32 charSignature(char32_t ch);
bool signatureMatches(quint32 signature, QChar filterChar);

// The text with the first 【 and the first 】 removed.
QString withoutMarks(QStringView text);

// Calls f with each code point of the text, a surrogate pair being one.
template <class F>
void forEachCodePoint(QStringView text, F f)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        f(c);
    }
}

// Calls f with the signature of each character of a text after the
// initials' rules: leading and trailing blanks dropped, the first 【 and the
// first 】 removed.
template <class F>
void forEachSignature(QStringView text, F f)
{
    text = text.trimmed();
    auto each = [&](char32_t c) { f(charSignature(c)); };
    if (text.contains(QChar(0x3010)) || text.contains(QChar(0x3011)))
        forEachCodePoint(withoutMarks(text), each);
    else
        forEachCodePoint(text, each);
}

} // namespace Pinyin

// The initial of the character (see Pinyin::initial).
QChar PinyinInitial(char32_t ch);
// The initials of a text, at most n: ASCII characters stand for themselves
// (letters upper-cased), other characters for their first reading's initial
// or a blank; the first 【 and 】 are skipped (张三abc → ZSAB, 【急】张三 → JZS).
QString PinyinInitials(QStringView text, int n);

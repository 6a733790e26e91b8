// Build step: turns the Unihan readings (kMandarin, kXHC1983, kTGHZ2013) into
// the pinyin-initial table compiled into the program.
//   gen_pinyin Unihan_Readings.txt.bz2 UnicodeData.txt out.inc
// Each character gets the set of its readings' initials (bit 0 = A ... bit 25
// = Z) and, in bits 27-31, 1 + the initial of its first kMandarin reading.
// kHanyuPinyin is left out: its archaic readings make common characters match
// letters nobody types for them. Compatibility ideographs take the readings
// of the character they decompose to.
#include <bzlib.h>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kDenseFirst = 0x3400, kDenseLast = 0x9FFF;

bool readBz2(const char *path, std::string &out)
{
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return false;
    int err = 0;
    BZFILE *bz = BZ2_bzReadOpen(&err, f, 0, 0, nullptr, 0);
    if (err != BZ_OK) {
        std::fclose(f);
        return false;
    }
    char buf[1 << 16];
    while (err == BZ_OK) {
        const int n = BZ2_bzRead(&err, bz, buf, sizeof buf);
        if (n > 0)
            out.append(buf, n);
    }
    BZ2_bzReadClose(&err, bz);
    std::fclose(f);
    return true;
}

bool readText(const char *path, std::string &out)
{
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return false;
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return true;
}

// The first code point of a UTF-8 text.
uint32_t firstCodePoint(const std::string &s)
{
    if (s.empty())
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    if (p[0] < 0x80)
        return p[0];
    if ((p[0] & 0xE0) == 0xC0 && s.size() >= 2)
        return ((p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    if ((p[0] & 0xF0) == 0xE0 && s.size() >= 3)
        return ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    return 0;
}

// The letter a reading starts with, tone marks dropped; -1 when none.
int initialOf(const std::string &reading)
{
    const uint32_t c = firstCodePoint(reading);
    if (c >= 'a' && c <= 'z')
        return int(c - 'a');
    if (c >= 'A' && c <= 'Z')
        return int(c - 'A');
    static const std::map<uint32_t, char> marked{
        {0xE0, 'a'},  {0xE1, 'a'},  {0x101, 'a'}, {0x1CE, 'a'}, {0xE8, 'e'},  {0xE9, 'e'},  {0x113, 'e'},
        {0x11B, 'e'}, {0xEA, 'e'},  {0x1EBF, 'e'}, {0x1EC1, 'e'}, {0xEC, 'i'}, {0xED, 'i'}, {0x12B, 'i'},
        {0x1D0, 'i'}, {0xF2, 'o'},  {0xF3, 'o'},  {0x14D, 'o'}, {0x1D2, 'o'}, {0xF9, 'u'},  {0xFA, 'u'},
        {0x16B, 'u'}, {0x1D4, 'u'}, {0xFC, 'u'},  {0x1D6, 'u'}, {0x1D8, 'u'}, {0x1DA, 'u'}, {0x1DC, 'u'},
        {0x144, 'n'}, {0x148, 'n'}, {0x1F9, 'n'}, {0x1E3F, 'm'}};
    const auto it = marked.find(c);
    return it == marked.end() ? -1 : it->second - 'a';
}

struct Entry {
    uint32_t mask = 0;
    int first = -1; // initial of the first kMandarin reading
};

std::vector<std::string> split(const std::string &s, char sep)
{
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep))
        if (!cur.empty())
            out.push_back(cur);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: gen_pinyin Unihan_Readings.txt.bz2 UnicodeData.txt out.inc\n");
        return 2;
    }
    std::string readings, unicodeData;
    if (!readBz2(argv[1], readings)) {
        std::fprintf(stderr, "gen_pinyin: cannot read %s (Debian package unicode-data)\n", argv[1]);
        return 1;
    }
    if (!readText(argv[2], unicodeData)) {
        std::fprintf(stderr, "gen_pinyin: cannot read %s (Debian package unicode-data)\n", argv[2]);
        return 1;
    }

    std::map<uint32_t, Entry> table;
    int unknown = 0;
    std::istringstream lines(readings);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() < 3 || line[0] != 'U')
            continue;
        const auto t1 = line.find('\t');
        const auto t2 = line.find('\t', t1 + 1);
        if (t1 == std::string::npos || t2 == std::string::npos)
            continue;
        const std::string field = line.substr(t1 + 1, t2 - t1 - 1);
        const bool mandarin = field == "kMandarin";
        if (!mandarin && field != "kXHC1983" && field != "kTGHZ2013")
            continue;
        const uint32_t cp = uint32_t(std::stoul(line.substr(2, t1 - 2), nullptr, 16));
        Entry &e = table[cp];
        for (std::string r : split(line.substr(t2 + 1), ' ')) {
            // The dictionaries write "page.position:reading".
            if (const auto colon = r.rfind(':'); colon != std::string::npos)
                r = r.substr(colon + 1);
            const int i = initialOf(r);
            if (i < 0) {
                ++unknown;
                continue;
            }
            e.mask |= 1u << i;
            if (mandarin && e.first < 0)
                e.first = i;
        }
    }
    if (table.empty()) {
        std::fprintf(stderr, "gen_pinyin: no readings in %s\n", argv[1]);
        return 1;
    }

    // Compatibility ideographs decompose to one unified ideograph.
    std::istringstream ud(unicodeData);
    int compat = 0;
    while (std::getline(ud, line)) {
        if (line.find("CJK COMPATIBILITY IDEOGRAPH") == std::string::npos)
            continue;
        const std::vector<std::string> f = [&] {
            std::vector<std::string> out;
            size_t start = 0, semi;
            while ((semi = line.find(';', start)) != std::string::npos) {
                out.push_back(line.substr(start, semi - start));
                start = semi + 1;
            }
            out.push_back(line.substr(start));
            return out;
        }();
        if (f.size() < 6 || f[5].empty() || f[5].find(' ') != std::string::npos)
            continue;
        const uint32_t cp = uint32_t(std::stoul(f[0], nullptr, 16));
        const auto target = table.find(uint32_t(std::stoul(f[5], nullptr, 16)));
        if (target != table.end() && !table.count(cp)) {
            table[cp] = target->second;
            ++compat;
        }
    }

    // The ideographic zero has no reading in Unihan; it is read líng.
    if (!table.count(0x3007))
        table[0x3007] = Entry{1u << ('l' - 'a'), 'l' - 'a'};

    auto value = [](const Entry &e) { return e.mask | (uint32_t(e.first + 1) << 27); };
    std::string out;
    out += "// Generated at build time from Unihan_Readings.txt; do not edit.\n";
    out += "namespace pinyin_table {\n";
    char buf[64];
    std::snprintf(buf, sizeof buf, "constexpr char32_t kDenseFirst = 0x%X, kDenseLast = 0x%X;\n", kDenseFirst,
                  kDenseLast);
    out += buf;
    out += "const quint32 kDense[] = {\n";
    for (uint32_t cp = kDenseFirst; cp <= kDenseLast; ++cp) {
        const auto it = table.find(cp);
        std::snprintf(buf, sizeof buf, "%uu,", it == table.end() ? 0u : value(it->second));
        out += buf;
        if ((cp - kDenseFirst) % 16 == 15)
            out += '\n';
    }
    out += "};\n";
    out += "struct Sparse { char32_t cp; quint32 value; };\n";
    out += "const Sparse kSparse[] = {\n";
    int sparse = 0;
    for (const auto &[cp, e] : table) {
        if (cp >= kDenseFirst && cp <= kDenseLast)
            continue;
        std::snprintf(buf, sizeof buf, "{0x%X,%uu},", cp, value(e));
        out += buf;
        if (++sparse % 8 == 0)
            out += '\n';
    }
    out += "};\n}\n";

    FILE *f = std::fopen(argv[3], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "gen_pinyin: cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("gen_pinyin: %zu characters (%d compatibility ideographs), %d readings without a letter\n",
                table.size(), compat, unknown);
    return 0;
}

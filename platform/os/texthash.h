#pragma once
#include <QHashFunctions>
#include <QString>

// Qt's seeded hash of a text under eight characters takes a slow path (about
// fifteen times the cost of a longer one), and grid cells, totals and names
// are mostly that short. Caches and lookups that hash many short texts hash
// them unseeded and mix the seed in afterwards.
inline size_t textHash(QStringView text, size_t seed) noexcept { return qHashMulti(seed, qHash(text, 0)); }

// A text as a hash key, hashed as above.
struct TextKey {
    QString text;
    bool operator==(const TextKey &o) const { return text == o.text; }
};
inline size_t qHash(const TextKey &k, size_t seed) noexcept { return textHash(k.text, seed); }

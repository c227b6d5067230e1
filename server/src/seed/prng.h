#pragma once
// The generator's only source of chance. std::mt19937_64 gives the same sequence everywhere, but the standard
// distributions do not (each library maps numbers to ranges its own way), so ranges are mapped here.
#include <QString>

#include <cstdint>
#include <random>
#include <vector>

namespace demo::seed {

class Prng {
  public:
    explicit Prng(std::uint64_t seed) : seed_(seed), engine_(seed) {}

    std::uint64_t next() { return engine_(); }
    // Uniform in [lo, hi]; the modulo bias is far below anything a demo shows.
    std::int64_t between(std::int64_t lo, std::int64_t hi) {
        const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
        return lo + static_cast<std::int64_t>(next() % span);
    }
    int intBetween(int lo, int hi) { return static_cast<int>(between(lo, hi)); }
    bool chance(int percent) { return between(0, 99) < percent; }
    template <class T> const T& pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(between(0, static_cast<std::int64_t>(items.size()) - 1))];
    }
    // A version-4 UUID made of this stream's numbers: identifiers repeat with the seed.
    QString uuid() {
        const std::uint64_t hi = (next() & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
        const std::uint64_t lo = (next() & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
        const QString h = QStringLiteral("%1").arg(hi, 16, 16, QLatin1Char('0'));
        const QString l = QStringLiteral("%1").arg(lo, 16, 16, QLatin1Char('0'));
        return h.left(8) + QLatin1Char('-') + h.mid(8, 4) + QLatin1Char('-') + h.mid(12, 4) +
               QLatin1Char('-') + l.left(4) + QLatin1Char('-') + l.mid(4);
    }
    // An independent stream for one part of the generator, so that a part added later (or drawing more
    // numbers) leaves the data of every other part as it was.
    Prng stream(std::uint64_t salt) const {
        std::uint64_t z = seed_ + 0x9e3779b97f4a7c15ULL * (salt + 1);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return Prng(z ^ (z >> 31));
    }

  private:
    std::uint64_t seed_;
    std::mt19937_64 engine_;
};

// Salts of the generator's parts. Append new ones; never renumber.
enum Stream : std::uint64_t { kOrg = 1, kPeople = 2, kAccounts = 3 };

} // namespace demo::seed

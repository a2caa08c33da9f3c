// Draws: the random stream of the regression cases, the same on every machine.
//
// The raw 32-bit numbers of std::mt19937 are fixed by the C++ standard for every library; the
// standard distributions are not, so the ranges here are our own integer arithmetic. Doubles
// use only +, *, / and llround, which IEEE 754 makes exact or correctly rounded everywhere
// (no log or exp, whose last bits differ between libraries).
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// The generator's names (Batch, Network, Record) live apart from the program's own, so that a
// test binary may link both.
namespace cvsim::regress {

class Draws {
 public:
  explicit Draws(std::uint32_t seed) : gen_(seed) {}

  std::uint32_t raw() { return static_cast<std::uint32_t>(gen_()); }

  // An integer in lo..hi (lo <= hi): the high word of raw times the span.
  int whole(int lo, int hi) {
    const std::uint64_t span = std::uint64_t(std::int64_t(hi) - std::int64_t(lo) + 1);
    return int(std::int64_t(lo) + std::int64_t((std::uint64_t(raw()) * span) >> 32));
  }

  // A double in [0, 1) with 32 random bits.
  double unit() { return double(raw()) / 4294967296.0; }

  // A double in [lo, hi).
  double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }

  bool chance(double p) { return unit() < p; }

  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[std::size_t(whole(0, int(v.size()) - 1))];
  }

  // An index into a table of weights: k with probability weight[k] / sum.
  int weighted(const std::vector<int>& weight) {
    int total = 0;
    for (int w : weight) total += w;
    int r = whole(0, total - 1);
    for (std::size_t k = 0; k < weight.size(); ++k) {
      if (r < weight[k]) return int(k);
      r -= weight[k];
    }
    return int(weight.size()) - 1;
  }

 private:
  std::mt19937 gen_;
};

// A decimal number m / 10^d: the exact value a deck or answer holds, before the program
// rounds it to a float. Kept as integers so that its text is the same on every machine.
struct Decimal {
  std::int64_t m = 0;
  int d = 0;
};

// x rounded to d decimals (d at most 9).
inline Decimal decimal(double x, int d) {
  double scale = 1.0;
  for (int k = 0; k < d; ++k) scale *= 10.0;
  return {std::llround(x * scale), d};
}

// The value as a double, for the generator's own sizing; never written to a case.
inline double value_of(Decimal v) {
  double scale = 1.0;
  for (int k = 0; k < v.d; ++k) scale *= 10.0;
  return double(v.m) / scale;
}

}  // namespace cvsim::regress

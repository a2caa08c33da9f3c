// Random networks for the continuation tests: decks the input phase accepts, over every regime
// the step meets, with the batch that runs them and, for some, a schedule.
//
// The stream is std::mt19937's raw 32-bit draws, which the C++ standard fixes for every
// library, mapped to ranges and decimals by integer arithmetic of our own (the standard
// distributions differ between libraries), so that a seed makes the same deck everywhere.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace cvsim {

class Draws {
 public:
  explicit Draws(std::uint32_t seed) : gen_(seed) {}
  // A whole number in lo..hi: the high word of a raw draw times the span.
  int whole(int lo, int hi) {
    const std::uint64_t span = std::uint64_t(std::int64_t(hi) - lo + 1);
    return int(lo + std::int64_t((std::uint64_t(gen_()) * span) >> 32));
  }
  bool chance(int percent) { return whole(1, 100) <= percent; }

 private:
  std::mt19937 gen_;
};

// One generated case: the deck's text, the run's batch, and a schedule (empty for none).
struct RandomCase {
  std::string deck;
  int steps = 0;   // of the whole run; the continuation tests cut it in two
  std::string dt;  // as the batch answer writes it
  int mprt = 1;
  std::string schedule;  // CSV text, or empty
};

// A network of 1 to 25 nodes in every regime (subcooled, two-phase, superheated, nodes heated
// or cooled across the saturation line), boundary nodes, open, throttled and closed links,
// links at rest and in either direction, and a report counter that starts anywhere.
RandomCase random_case(std::uint32_t seed);

}  // namespace cvsim

// Random networks for the continuation tests (see random_deck.h).
#include "cli/random_deck.h"

#include <cstdlib>
#include <vector>

#include "model/store.h"
#include "props/saturation.h"

namespace cvsim {
namespace {

// m / 10^d as decimal text: the exact value the deck holds, the same on every machine.
std::string decimal(std::int64_t m, int d) {
  std::string digits = std::to_string(std::llabs(m));
  if (int(digits.size()) <= d) digits.insert(0, std::size_t(d + 1 - int(digits.size())), '0');
  if (d > 0) digits.insert(digits.size() - std::size_t(d), ".");
  return (m < 0 ? "-" : "") + digits;
}

// A value lo..hi (in units of 10^-d) as decimal text.
std::string pick(Draws& r, std::int64_t lo, std::int64_t hi, int d) {
  return decimal(lo + r.whole(0, int(hi - lo)), d);
}

// An enthalpy, Btu/lbm to 0.1, in one of the regimes at pressure p: subcooled, two-phase,
// superheated, or within a few Btu/lbm of either saturation line.
std::string enthalpy(Draws& r, real p) {
  const double hf = HWVSP(p), hg = HSVSP(p);
  double h = 0;
  switch (r.whole(0, 4)) {
    case 0:
      h = hf - 5.0 - r.whole(0, 2000) * 0.1;
      break;
    case 1:
      h = hf + (hg - hf) * r.whole(2, 98) * 0.01;
      break;
    case 2:
      h = hg + 5.0 + r.whole(0, 2000) * 0.1;
      break;
    case 3:
      h = hf + r.whole(-30, 30) * 0.1;
      break;
    default:
      h = hg + r.whole(-30, 30) * 0.1;
  }
  if (h < 20.0) h = 20.0;
  return decimal(std::int64_t(h * 10.0), 1);
}

struct Sizes {
  int nvols, links;
  std::vector<int> ipf;    // 1-based
  std::vector<bool> bare;  // 1-based: a closed link with no area or inertia
};

void boundary_records(Draws& r, Sizes& n, std::string& deck) {
  std::vector<int> held;
  for (int i = 1; i <= n.nvols; ++i) {
    n.ipf[std::size_t(i)] = r.chance(25) ? 1 : r.chance(3) ? 2 : 0;
    if (n.ipf[std::size_t(i)] != 0) held.push_back(i);
  }
  deck += std::to_string(held.size()) + "\n";
  for (int i : held) deck += std::to_string(i) + " " + std::to_string(n.ipf[std::size_t(i)]) + "\n";
}

// Link ends at most 6 nodes apart keep the half bandwidth within what the input phase takes.
void link_records(Draws& r, Sizes& n, std::string& deck) {
  for (int l = 1; l <= n.links; ++l) {
    int a = r.whole(1, n.nvols - 1);
    int b = std::min(n.nvols, a + r.whole(1, 6));
    if (r.chance(50)) std::swap(a, b);
    const int kind = r.whole(0, 9);  // 0: closed, 1: shut exactly at 0.01, 2-3 throttled
    const std::string rl = kind == 0   ? "0.0"
                           : kind == 1 ? "0.01"
                           : kind <= 3 ? pick(r, 5, 90, 2)
                                       : "1.0";
    const bool bare = kind <= 1 && r.chance(50);  // a closed link needs no area or inertia
    n.bare[std::size_t(l)] = bare;
    const std::string w = r.chance(40) ? "0.0" : pick(r, -2000, 2000, 2);
    deck += std::to_string(l) + " " + std::to_string(a) + " " + std::to_string(b) + " " + rl + " " +
            pick(r, 5, 200, 1) + " " + (bare ? "0.0" : pick(r, 10, 1000, 3)) + " " + w + " " +
            (bare ? "0.0" : pick(r, 10, 1000, 1)) + "\n";
  }
}

void node_records(Draws& r, const Sizes& n, std::string& deck) {
  for (int i = 1; i <= n.nvols; ++i) {
    const int p10 = r.whole(150, 20000);  // 15 to 2000 psia
    real p = real(p10 / 10.0);
    const std::string q = r.chance(60) ? "0.0" : pick(r, -5000, 20000, 1);
    deck += std::to_string(i) + " " + pick(r, 1, 100, 1) + " " + pick(r, 5, 1000, 1) + " " +
            decimal(p10, 1) + " " + enthalpy(r, p) + " " + pick(r, 0, 300, 1) + " " + q + "\n";
  }
}

// A schedule over the run's time: a valve ramp, a heater step and, where there is one, a
// boundary pressure ramp.
std::string schedule_for(Draws& r, const Sizes& n, double seconds) {
  std::string head = "time", rows[3];
  const std::string times[3] = {"0", decimal(std::int64_t(seconds * 300.0), 3),
                                decimal(std::int64_t(seconds * 700.0), 3)};
  for (int k = 0; k < 3; ++k) rows[k] = times[k];
  auto add = [&](const std::string& name, const std::string(&v)[3]) {
    head += "," + name;
    for (int k = 0; k < 3; ++k) rows[k] += "," + v[k];
  };
  for (int l = 1; l <= n.links; ++l) {
    if (!n.bare[std::size_t(l)]) {
      add("rlink_" + std::to_string(l), {"1.0", pick(r, 0, 100, 2), "0.005"});
      break;
    }
  }
  for (int i = 1; i <= n.nvols; ++i) {
    if (n.ipf[std::size_t(i)] == 1) {
      add("p_" + std::to_string(i),
          {pick(r, 150, 20000, 1), pick(r, 150, 20000, 1), pick(r, 150, 20000, 1)});
      break;
    }
  }
  for (int i = 1; i <= n.nvols; ++i) {
    if (n.ipf[std::size_t(i)] == 0) {
      add("q_" + std::to_string(i), {"0", "0", pick(r, 0, 50000, 1)});
      break;
    }
  }
  return head + "\n" + rows[0] + "\n" + rows[1] + "\n" + rows[2] + "\n";
}

}  // namespace

RandomCase random_case(std::uint32_t seed) {
  Draws r(seed);
  RandomCase c;
  Sizes n{r.chance(30) ? r.whole(1, 4) : r.whole(2, maxnodes), 0, {}, {}};
  n.links = n.nvols == 1 ? 0 : r.whole(0, std::min(maxlinks, 3 * n.nvols));
  n.ipf.assign(std::size_t(n.nvols) + 1, 0);
  n.bare.assign(std::size_t(n.links) + 1, false);
  c.mprt = r.whole(1, 9);
  const int mprtflg = r.whole(0, c.mprt - 1);
  const int dt_ms = std::vector<int>{1, 2, 5, 10, 20}[std::size_t(r.whole(0, 4))];
  c.dt = decimal(dt_ms, 3);
  c.steps = 2 * r.whole(2, 40);
  c.deck = "0\nrandom network " + std::to_string(seed) + "\n" + std::to_string(c.mprt) + " " +
           std::to_string(mprtflg) + "\n" + std::to_string(n.nvols) + " " +
           std::to_string(n.links) + "\n" + c.dt + "\n";
  boundary_records(r, n, c.deck);
  link_records(r, n, c.deck);
  node_records(r, n, c.deck);
  if (r.chance(25)) c.schedule = schedule_for(r, n, c.steps * dt_ms / 1000.0);
  return c;
}

}  // namespace cvsim

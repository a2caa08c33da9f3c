// The random networks and batches of the regression cases.
//
// A network mixes subcooled liquid, two-phase and superheated vapour nodes around one pressure
// level, holds some nodes by boundary flags, and joins its nodes by links at most 6 node
// numbers apart unless a boundary node is one end (so the half-bandwidth check passes).
#include "regress/network.h"

#include <algorithm>

namespace cvsim::regress {
namespace {

// Water and steam on the saturation line, rounded steam-table values (psia, Btu/lbm,
// ft3/lbm). The generator only needs to know roughly where a state lies.
struct SaturationPoint {
  double p, hf, hg, vf, vg;
};

constexpr SaturationPoint saturation_line[] = {
    {1.0, 69.7, 1105.8, 0.01614, 333.6},     {5.0, 130.2, 1131.1, 0.01641, 73.5},
    {14.7, 180.2, 1150.5, 0.01672, 26.8},    {50.0, 250.2, 1174.1, 0.01727, 8.52},
    {100.0, 298.5, 1187.2, 0.01774, 4.43},   {200.0, 355.5, 1198.3, 0.01839, 2.29},
    {500.0, 449.5, 1204.7, 0.01975, 0.928},  {1000.0, 542.6, 1192.9, 0.02159, 0.446},
    {1500.0, 611.6, 1170.1, 0.02346, 0.277}, {2000.0, 672.1, 1135.0, 0.02565, 0.188},
    {2500.0, 731.7, 1091.1, 0.02860, 0.131}, {3000.0, 802.5, 1020.3, 0.03428, 0.085},
    {3180.0, 850.0, 975.0, 0.04000, 0.065},
};

SaturationPoint saturation_at(double p) {
  const SaturationPoint* lo = &saturation_line[0];
  for (const SaturationPoint& s : saturation_line) {
    if (s.p >= p) {
      if (&s == lo) return s;
      const SaturationPoint& a = *(&s - 1);
      const double f = (p - a.p) / (s.p - a.p);
      return {p, a.hf + f * (s.hf - a.hf), a.hg + f * (s.hg - a.hg), a.vf + f * (s.vf - a.vf),
              a.vg + f * (s.vg - a.vg)};
    }
  }
  return saturation_line[std::size(saturation_line) - 1];
}

enum class Regime { liquid, mixture, vapour };
enum class Mix { liquid, mixture, vapour, zoned, scattered };

Regime regime_in(Draws& r, Mix mix, int i, int n) {
  switch (mix) {
    case Mix::liquid:
      return Regime::liquid;
    case Mix::mixture:
      return Regime::mixture;
    case Mix::vapour:
      return Regime::vapour;
    case Mix::zoned:
      if (3 * i <= n) return Regime::liquid;
      return 3 * i <= 2 * n ? Regime::mixture : Regime::vapour;
    case Mix::scattered:
      break;
  }
  return Regime(r.whole(0, 2));
}

// A value in one of the bands between consecutive bounds, the band drawn by weight.
double in_bands(Draws& r, const std::vector<int>& weight, const std::vector<double>& bound) {
  const std::size_t k = std::size_t(r.weighted(weight));
  return r.uniform(bound[k], bound[k + 1]);
}

// The pressure level of a network, psia: every decade, the upper end near the fits' limit.
double pressure_level(Draws& r) {
  return in_bands(r, {2, 3, 4, 4, 1}, {1.5, 10.0, 100.0, 1000.0, 2600.0, 3150.0});
}

struct NodeState {
  double h;        // Btu/lbm
  double density;  // lbm/ft3, roughly
};

NodeState state_in(Draws& r, Regime g, double p) {
  const SaturationPoint s = saturation_at(p);
  switch (g) {
    case Regime::liquid: {
      const double h = s.hf - r.uniform(2.0, std::max(3.0, std::min(300.0, s.hf - 20.0)));
      return {std::max(15.0, h), 1.0 / s.vf};
    }
    case Regime::mixture: {
      const double x = r.uniform(0.02, 0.98);
      return {s.hf + x * (s.hg - s.hf), 1.0 / (s.vf + x * (s.vg - s.vf))};
    }
    case Regime::vapour:
      break;
  }
  return {s.hg + r.uniform(2.0, 350.0), 0.9 / s.vg};
}

// A node placed a few Btu/lbm from a saturation line, with a heat input that carries it
// across within the run: boiling liquid, drying or condensing vapour, collapsing mixture.
NodeState crossing_state(Draws& r, double p, double vol, double seconds, double& q) {
  const SaturationPoint s = saturation_at(p);
  const double gap = r.uniform(1.0, 25.0);
  const double factor = r.uniform(1.5, 4.0);
  NodeState st;
  double sign = 1.0;
  const int side = r.whole(0, 3);
  if (side == 0) st = {s.hf - gap, 1.0 / s.vf};
  if (side == 1) st = {s.hf + gap, 1.0 / (s.vf + 0.02 * (s.vg - s.vf))};
  if (side == 2) st = {s.hg - gap, 1.0 / s.vg};
  if (side == 3) st = {s.hg + gap, 0.9 / s.vg};
  if (side == 1 || side == 3) sign = -1.0;
  q = std::min(99999.0, sign * vol * st.density * gap * factor / std::max(seconds, 1.0e-3));
  q = std::max(-99999.0, q);
  return st;
}

double volume(Draws& r) {
  return in_bands(r, {2, 5, 3}, {0.5, 5.0, 60.0, 500.0});
}

int pressure_decimals(double p) {
  return p >= 100.0 ? 1 : p >= 10.0 ? 2 : 3;
}

template <class T>
void shuffle(Draws& r, std::vector<T>& v) {
  for (int k = int(v.size()) - 1; k > 0; --k)
    std::swap(v[std::size_t(k)], v[std::size_t(r.whole(0, k))]);
}

// The boundary records: flag 1 for the held nodes, now and then a flag 0 or 2 for another
// node, or a node named twice.
void add_boundaries(Draws& r, Network& net) {
  const int n = net.nvols;
  int held = std::min(n, std::vector<int>{0, 1, 2, 2, 3, 4, 5}[std::size_t(r.whole(0, 6))]);
  if (r.chance(0.03)) held = n;
  std::vector<int> nodes;
  for (int i = 1; i <= n; ++i) nodes.push_back(i);
  shuffle(r, nodes);
  for (int k = 0; k < held; ++k) net.boundary.push_back({nodes[std::size_t(k)], 1});
  if (r.chance(0.15)) net.boundary.push_back({r.whole(1, n), r.chance(0.5) ? 0 : 2});
  if (held > 0 && r.chance(0.1)) net.boundary.push_back(r.pick(net.boundary));
  shuffle(r, net.boundary);
}

// Link ends: an internal link joins nodes at most 6 apart, an external one may reach any node.
void link_ends(Draws& r, const Network& net, const std::vector<int>& held, LinkRecord& l) {
  const int n = net.nvols;
  const int a = r.whole(1, n);
  int b = a;
  if (!held.empty() && r.chance(0.25)) {
    b = r.pick(held);
  } else if (n > 1 && !r.chance(0.03)) {
    do b = a + r.whole(-6, 6);
    while (b < 1 || b > n || b == a);
  }
  const bool swap = r.chance(0.5);
  l.from = swap ? b : a;
  l.tooo = swap ? a : b;
}

LinkRecord make_link(Draws& r, const Network& net, const std::vector<int>& held, int j) {
  LinkRecord l{};
  l.j = j;
  link_ends(r, net, held, l);
  const int kind = r.weighted({78, 14, 8});
  bool closed = false;
  if (kind == 0) {
    l.r = {1, 0};
  } else if (kind == 1) {
    l.r = r.chance(0.1) ? Decimal{100000008, 10} : decimal(r.uniform(0.05, 2.0), 3);
  } else {
    l.r = r.pick(std::vector<Decimal>{{0, 0}, {1, 2}, {5, 3}, {-10, 1}, {99, 4}});
    closed = true;
  }
  l.k = decimal(r.uniform(0.0, 8.0), 2);
  l.a = decimal(r.uniform(0.02, 1.2), 3);
  l.w = r.chance(0.5) ? Decimal{} : decimal(r.uniform(-60.0, 60.0), 2);
  l.i = decimal(r.uniform(2.0, 150.0), 1);
  if (closed && r.chance(0.4)) l.a = {};
  if (closed && r.chance(0.4)) l.i = {};
  return l;
}

void add_links(Draws& r, Network& net) {
  const int n = net.nvols;
  std::vector<int> held;
  for (int i = 1; i <= n; ++i) {
    if (net.held(i)) held.push_back(i);
  }
  const int most = std::min(60, 3 * n);
  net.links = n == 1 ? r.whole(0, 2) : r.chance(0.15) ? most : r.whole(n - 1, most);
  for (int j = 1; j <= net.links; ++j) net.link.push_back(make_link(r, net, held, j));
  if (r.chance(0.2)) shuffle(r, net.link);
}

// The node records, with now and then a hazard the input phase lets through: a node of zero
// or negative volume (warned about), a tiny volume (a small pivot), a pressure the saturation
// functions limit.
void add_nodes(Draws& r, Network& net, double seconds) {
  const double level = pressure_level(r);
  const Mix mix = Mix(r.weighted({2, 2, 2, 3, 3}));
  const double crossing = r.chance(0.35) ? 0.3 : 0.0;
  const bool heated = r.chance(0.5);
  const bool raised = r.chance(0.4);
  for (int i = 1; i <= net.nvols; ++i) {
    const bool held = net.held(i);
    const double p = level * (1.0 + (held ? r.uniform(-0.04, 0.04) : r.uniform(-0.01, 0.01)));
    const double vol = volume(r);
    double q = heated && r.chance(0.5) ? r.uniform(-300.0, 800.0) : 0.0;
    const NodeState st = !held && r.chance(crossing)
                             ? crossing_state(r, p, vol, seconds, q)
                             : state_in(r, regime_in(r, mix, i, net.nvols), p);
    NodeRecord nd{};
    nd.j = i;
    nd.avol = decimal(r.uniform(0.1, 3.0), 2);
    nd.vol = decimal(vol, 2);
    nd.p = decimal(p, pressure_decimals(p));
    nd.h = decimal(st.h, 1);
    nd.z = raised ? decimal(r.uniform(-10.0, 40.0), 1) : Decimal{};
    nd.q = decimal(q, 1);
    net.node.push_back(nd);
  }
  NodeRecord& odd = net.node[std::size_t(r.whole(1, net.nvols) - 1)];
  switch (r.weighted({88, 3, 4, 3, 2})) {
    case 1:
      odd.vol = r.chance(0.5) ? Decimal{} : Decimal{-5, 1};
      break;
    case 2:
      odd.vol = decimal(r.uniform(1.0e-5, 1.0e-3), 7);
      break;
    case 3:
      odd.p = r.chance(0.5) ? Decimal{5, 1} : Decimal{33000, 1};
      break;
    case 4:
      odd.h = r.chance(0.5) ? Decimal{25, 1} : Decimal{25000, 1};
      break;
    default:
      break;
  }
  const int order = r.weighted({7, 2, 1});
  if (order == 1) shuffle(r, net.node);
  if (order == 2) std::reverse(net.node.begin(), net.node.end());
}

std::string make_title(Draws& r) {
  static const std::vector<std::string> words = {"loop", "steam", "feed",  "drum", "heater",
                                                 "test", "case",  "riser", "pump", "line"};
  switch (r.weighted({8, 1, 1})) {
    case 1:
      return "";
    case 2:
      return std::string(std::size_t(r.whole(71, 90)), 'x') + " long title";
    default:
      break;
  }
  std::string t;
  const int count = r.whole(1, 8);
  for (int k = 0; k < count; ++k) t += (k ? " " : "") + r.pick(words);
  return t;
}

Decimal time_step(Draws& r) {
  static const std::vector<Decimal> steps = {{5, 4}, {1, 3}, {2, 3}, {5, 3},
                                             {1, 2}, {2, 2}, {5, 2}, {1, 1}};
  return r.chance(0.7) ? r.pick(steps) : decimal(r.uniform(0.0001, 0.05), 4);
}

}  // namespace

bool Network::held(int i) const {
  int flag = 0;
  for (const BoundaryRecord& b : boundary) {
    if (b.j == i) flag = b.flag;
  }
  return flag == 1;
}

std::vector<Batch> make_batches(Draws& r) {
  const int count = 1 + r.weighted({4, 3, 2, 1});
  const int size = r.weighted({55, 35, 10});
  std::vector<Batch> batches;
  for (int k = 0; k < count; ++k) {
    Batch b{};
    b.nsteps = size == 0 ? r.whole(1, 60) : size == 1 ? r.whole(60, 600) : r.whole(600, 6000);
    b.nsteps = std::max(1, b.nsteps / count);
    b.dt = time_step(r);
    const int reports = r.whole(1, 10);
    switch (r.weighted({8, 1, 1})) {
      case 1:
        b.mprt = r.whole(-2, 0);
        break;
      case 2:
        b.mprt = r.chance(0.5) ? 1 : b.nsteps + 1;
        break;
      default:
        b.mprt = std::max(1, b.nsteps / reports);
        break;
    }
    batches.push_back(b);
  }
  return batches;
}

double run_time(const std::vector<Batch>& batches) {
  double t = 0.0;
  for (const Batch& b : batches) t += b.nsteps * value_of(b.dt);
  return t;
}

Network make_network(Draws& r, double seconds) {
  Network net;
  net.iset = std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1, 1, 2, -1}[std::size_t(r.whole(0, 10))];
  net.title = make_title(r);
  net.mprt = r.whole(1, 50);
  net.mprtflg = r.chance(0.8) ? 0 : r.whole(-1, 5);
  net.nvols = std::vector<int>{1, 2, 3, 4, 8, 12, 16, 20, 25}[std::size_t(r.whole(0, 8))];
  net.nvols = std::clamp(net.nvols + r.whole(-3, 3), 1, 25);
  if (r.chance(0.15)) net.nvols = 25;
  net.dt = time_step(r);
  add_boundaries(r, net);
  add_links(r, net);
  add_nodes(r, net, seconds);
  return net;
}

}  // namespace cvsim::regress

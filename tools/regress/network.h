// A regression case as values: the network its deck describes and the batches its answers
// ask for, drawn at random over every regime the program meets.
#pragma once

#include <string>
#include <vector>

#include "regress/draws.h"

namespace cvsim::regress {

struct BoundaryRecord {
  int j;
  int flag;
};

struct LinkRecord {
  int j;
  int from;
  int tooo;
  Decimal r, k, a, w, i;
};

struct NodeRecord {
  int j;
  Decimal avol, vol, p, h, z, q;
};

// Everything the deck holds, in deck order; the records may come in any index order.
struct Network {
  int iset = 0;
  std::string title;
  int mprt = 10;
  int mprtflg = 0;
  int nvols = 0;
  int links = 0;
  Decimal dt;
  std::vector<BoundaryRecord> boundary;
  std::vector<LinkRecord> link;
  std::vector<NodeRecord> node;

  bool held(int node) const;  // some boundary record gives the node flag 1 last
};

// One batch answer: step count, time step, print interval.
struct Batch {
  int nsteps;
  Decimal dt;
  int mprt;
};

// The batches of a run: 1 to 4, short, medium or long, with up to 10 reports each.
std::vector<Batch> make_batches(Draws& r);

// Simulated seconds the batches cover.
double run_time(const std::vector<Batch>& batches);

// A network of 1 to 25 nodes that the input phase accepts. Heat inputs that carry a node
// across the saturation line are sized for a run of `seconds`.
Network make_network(Draws& r, double seconds);

}  // namespace cvsim::regress

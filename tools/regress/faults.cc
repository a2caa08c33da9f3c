// The kinds of regression case: most run a generated network through several batches; the
// rest break one thing, in the deck (an early end, a bad value, an index out of range, a link
// naming no node, a half-bandwidth stop, sizes beyond the store, a stale "cv.set", no
// "cv.out"), in the answers (an early end, a bad value) or in the deck-name dialogue.
#include "regress/faults.h"

#include "regress/case_text.h"

namespace cvsim::regress {
namespace {

// A case before it is written: the network, its batches and how its text is written.
struct Draft {
  Network net;
  std::vector<Batch> batches;
  Style style;
  std::string name;                 // the deck's file name
  std::string typed;                // what the operator types for it
  std::vector<std::string> before;  // console lines before the deck name (missing names, answers)
};

struct Texts {
  std::vector<Record> deck;
  std::vector<Record> answers;  // after the deck name
};

Draft make_draft(Draws& r) {
  Draft d;
  d.batches = make_batches(r);
  d.net = make_network(r, run_time(d.batches));
  d.style = make_style(r);
  // File name and what is typed for it; a name of more than 16 characters is cut to 16.
  static const std::vector<std::pair<std::string, std::string>> names = {
      {"deck.dat", "deck.dat"},
      {"net.dk", "net.dk"},
      {"case7.deck", "case7.deck"},
      {"d", "d"},
      {"my deck.dat", "my deck.dat"},
      {"a,b.dat", "a,b.dat"},
      {"sixteen-chars-dk", "sixteen-chars-dk"},
      {"a-long-deck-name", "a-long-deck-name-that-is-cut.dat"}};
  const auto& name = r.pick(names);
  d.name = name.first;
  d.typed = name.second;
  return d;
}

Texts texts_of(Draws& r, const Draft& d) {
  return {deck_records(r, d.net), batch_records(r, d.net, d.batches)};
}

std::string describe(const Draft& d) {
  int held = 0;
  for (int i = 1; i <= d.net.nvols; ++i) held += d.net.held(i) ? 1 : 0;
  int steps = 0;
  for (const Batch& b : d.batches) steps += b.nsteps;
  return std::to_string(d.net.nvols) + " nodes, " + std::to_string(d.net.links) + " links, " +
         std::to_string(held) + " held, iset " + std::to_string(d.net.iset) + ", " +
         std::to_string(d.batches.size()) + " batches, " + std::to_string(steps) + " steps: ";
}

CaseFiles assemble(Draws& r, const Draft& d, const Texts& t, const std::string& about) {
  CaseFiles c;
  c.about = describe(d) + about;
  c.deck_name = d.name;
  c.deck = render(r, d.style, t.deck, d.style.crlf);
  std::vector<Record> console;
  for (const std::string& line : d.before) console.push_back(line_record(line));
  console.push_back(name_record(r, d.typed));
  console.insert(console.end(), t.answers.begin(), t.answers.end());
  c.answers = render(r, d.style, console, false);
  return c;
}

std::string bad_value(Draws& r) {
  return r.pick(std::vector<std::string>{"1O0", "abc", "1.5", "(1)", "1.0E", "--1", "1e50",
                                         "99999999999", "0*5", "1.0.0", "+", "'x'", "1)", "1e-50",
                                         "3*", "2147483648", "-2147483648"});
}

// A value of one list-directed record replaced by a bad one.
std::string spoil_value(Draws& r, std::vector<Record>& records) {
  std::vector<std::size_t> lists;
  for (std::size_t k = 0; k < records.size(); ++k) {
    if (!records[k].whole_line) lists.push_back(k);
  }
  if (lists.empty()) return "nothing to spoil";
  Record& rec = records[r.pick(lists)];
  const std::size_t v = std::size_t(r.whole(0, int(rec.values.size()) - 1));
  rec.values[v] = bad_value(r);
  rec.kept[v] = false;
  return "value '" + rec.values[v] + "'";
}

// An index out of the store's range in a boundary, link or node record.
std::string index_out_of_range(Draws& r, Network& net) {
  const int which = net.link.empty() ? r.whole(0, 1) * 2 : r.whole(0, 2);
  const int bad = r.pick(std::vector<int>{0, -1, 26, 61, 100});
  if (which == 0) {
    net.boundary.push_back({bad, 1});
    return "boundary index " + std::to_string(bad);
  }
  if (which == 1) {
    net.link[std::size_t(r.whole(0, int(net.link.size()) - 1))].j = bad;
    return "link index " + std::to_string(bad);
  }
  net.node[std::size_t(r.whole(0, int(net.node.size()) - 1))].j = bad;
  return "node index " + std::to_string(bad);
}

std::string link_end_outside(Draws& r, Network& net) {
  if (net.link.empty()) return index_out_of_range(r, net);
  LinkRecord& l = net.link[std::size_t(r.whole(0, int(net.link.size()) - 1))];
  const int bad = r.pick(std::vector<int>{0, -2, net.nvols + 1, 26, 99});
  (r.chance(0.5) ? l.from : l.tooo) = bad;
  return "link end " + std::to_string(bad);
}

// An internal link whose ends lie 7 or more node numbers apart.
std::string wide_link(Draws& r, Network& net) {
  std::vector<int> internal;
  for (int i = 1; i <= net.nvols; ++i) {
    if (!net.held(i)) internal.push_back(i);
  }
  if (net.link.empty() || internal.size() < 2 || internal.back() - internal.front() < 7) {
    return link_end_outside(r, net);
  }
  // The nearest pair 7 or more apart from a random start: usually the limit itself.
  int a = internal.front();
  int b = internal.back();
  const int start = r.whole(0, int(internal.size()) - 1);
  for (std::size_t k = std::size_t(start); k < internal.size(); ++k) {
    if (internal[k] - internal[std::size_t(start)] >= 7) {
      a = internal[std::size_t(start)];
      b = internal[k];
      break;
    }
  }
  LinkRecord& l = net.link[std::size_t(r.whole(0, int(net.link.size()) - 1))];
  l.from = r.chance(0.5) ? a : b;
  l.tooo = l.from == a ? b : a;
  return "half bandwidth " + std::to_string(b - a + 1);
}

std::string open_link_without_area(Draws& r, Network& net) {
  if (net.link.empty()) return index_out_of_range(r, net);
  LinkRecord& l = net.link[std::size_t(r.whole(0, int(net.link.size()) - 1))];
  l.r = {1, 0};
  (r.chance(0.5) ? l.a : l.i) = {};
  return "open link with zero area or inertia";
}

std::string sizes_off(Draws& r, Draft& d) {
  Network& net = d.net;
  switch (r.whole(0, 3)) {
    case 0:
      net.nvols = r.whole(26, 40);
      return "too many nodes";
    case 1:
      net.links = r.whole(61, 80);
      return "too many links";
    case 2:
      net.nvols = r.whole(-1, 0);
      net.links = 0;
      net.node.clear();
      net.link.clear();
      net.boundary.clear();
      return "no nodes";
    default:
      net.nvols = 0;
      return "links but no nodes";
  }
}

CaseFiles deck_fault(Draws& r, Draft d) {
  std::string about;
  switch (r.whole(0, 10)) {
    case 0: {
      const Texts t = texts_of(r, d);
      CaseFiles c = assemble(r, d, t, "");
      const int cut = c.deck.empty() ? 0 : r.whole(0, int(c.deck.size()) - 1);
      c.deck.resize(std::size_t(cut));
      c.about += "deck ends at byte " + std::to_string(cut);
      return c;
    }
    case 1: {
      Texts t = texts_of(r, d);
      about = spoil_value(r, t.deck) + " in the deck";
      return assemble(r, d, t, about);
    }
    case 2:
      about = index_out_of_range(r, d.net);
      break;
    case 3:
      about = link_end_outside(r, d.net);
      break;
    case 4:
      about = wide_link(r, d.net);
      break;
    case 5:
      about = sizes_off(r, d);
      break;
    case 6:
      about = open_link_without_area(r, d.net);
      break;
    case 7: {
      d.net.iset = 1;
      CaseFiles c = assemble(r, d, texts_of(r, d), "stale cv.set");
      c.stale_set = true;
      return c;
    }
    case 8: {
      CaseFiles c = assemble(r, d, texts_of(r, d), "no cv.out");
      c.no_cv_out = true;
      return c;
    }
    case 9: {
      CaseFiles c = assemble(r, d, texts_of(r, d), "empty deck");
      c.deck.clear();
      return c;
    }
    default: {
      // The boundary count disagrees with the records that follow it.
      Texts t = texts_of(r, d);
      const int nbnd = int(d.net.boundary.size()) + r.pick(std::vector<int>{-1, 1, 2});
      t.deck[5] = Record{};
      t.deck[5].add(std::to_string(nbnd), false);
      return assemble(r, d, t, "boundary count " + std::to_string(nbnd));
    }
  }
  return assemble(r, d, texts_of(r, d), about);
}

CaseFiles answer_fault(Draws& r, Draft d) {
  Texts t = texts_of(r, d);
  switch (r.whole(0, 4)) {
    case 0:
      t.answers.pop_back();
      return assemble(r, d, t, "answers end at a batch prompt");
    case 1:
      t.answers.pop_back();
      t.answers.back() = line_record(t.answers.back().values[0]);
      return assemble(r, d, t, "answers end inside an answer");
    case 2: {
      const std::string about = spoil_value(r, t.answers) + " in the answers";
      return assemble(r, d, t, about);
    }
    case 3: {
      CaseFiles c = assemble(r, d, t, "empty console input");
      c.answers.clear();
      return c;
    }
    default:
      t.answers.clear();
      return assemble(r, d, t, "answers end after the deck name");
  }
}

// Names that are no file of the case folder, as typed.
std::string missing_name(Draws& r) {
  return r.pick(std::vector<std::string>{"nosuch.dat", "missing", "DECK.DAT", "'x/y.dat'",
                                         "\"no such deck\"", "deck.da", "'   '"});
}

CaseFiles dialogue_case(Draws& r, Draft d) {
  switch (r.whole(0, 2)) {
    case 0: {
      CaseFiles c = assemble(r, d, texts_of(r, d), "missing deck, then quit");
      const std::string yes = r.pick(std::vector<std::string>{"y", "Y", "yes", "Yes please", "y "});
      c.answers = missing_name(r) + "\n" + yes + "\n";
      return c;
    }
    case 1: {
      const int tries = r.whole(1, 2);
      for (int k = 0; k < tries; ++k) {
        d.before.push_back(missing_name(r));
        d.before.push_back(r.pick(std::vector<std::string>{"no", "n", "", " y", "N", "maybe"}));
      }
      return assemble(r, d, texts_of(r, d), "missing deck, then the deck");
    }
    default: {
      CaseFiles c = assemble(r, d, texts_of(r, d), "console ends at the quit question");
      c.answers = missing_name(r) + "\n";
      return c;
    }
  }
}

}  // namespace

CaseFiles make_case(Draws& r) {
  Draft d = make_draft(r);
  switch (r.weighted({72, 16, 6, 6})) {
    case 1:
      return deck_fault(r, d);
    case 2:
      return answer_fault(r, d);
    case 3:
      return dialogue_case(r, d);
    default:
      return assemble(r, d, texts_of(r, d), "run");
  }
}

}  // namespace cvsim::regress

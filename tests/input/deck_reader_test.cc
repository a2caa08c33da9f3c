// The deck reader through CVI: what each record leaves in the store, the clearing, the
// list-directed forms of a record, and the decks the store cannot hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/cvi_run.h"
#include "input/cvi_vars.h"
#include "model/store.h"

namespace cvsim {
namespace {

using Deck = std::vector<std::string>;

// Builds a deck around its link and node records; boundary records as given.
Deck deck_of(int nvols, int links, const Deck& boundaries, const Deck& link_records,
             const Deck& node_records) {
  Deck deck = {"0",    "a test network",
               "10 0", std::to_string(nvols) + " " + std::to_string(links),
               "0.01", std::to_string(boundaries.size())};
  deck.insert(deck.end(), boundaries.begin(), boundaries.end());
  deck.insert(deck.end(), link_records.begin(), link_records.end());
  deck.insert(deck.end(), node_records.begin(), node_records.end());
  return deck;
}

const Deck two_nodes = {"1 1.0 10.0 1000.0 500.0 0.0 0.0", "2 1.0 10.0 950.0 500.0 0.0 0.0"};
const Deck one_link = {"1 1 2 1.0 2.0 0.5 0.0 20.0"};

TEST(DeckReader, ExampleDeckFillsTheStore) {
  const CviRun run = run_cvi({.deck = three_node_deck()});
  ASSERT_EQ(run.status, -1) << run.console << run.stderr_text;
  EXPECT_EQ(store.pconv, 144.0f);
  EXPECT_EQ(store.gc, 32.2f);
  EXPECT_EQ(cvi_vars.iset, 0);
  EXPECT_EQ(std::string(cvi_vars.title.view()),
            "three nodes, two links" + std::string(70 - 22, ' '));
  EXPECT_EQ(store.mprt, 10);
  EXPECT_EQ(store.mprtflg, 1);
  EXPECT_EQ(store.nvols, 3);
  EXPECT_EQ(store.links, 2);
  EXPECT_EQ(store.dt, 0.01f);
  EXPECT_EQ(cvi_vars.nbnd, 2);
  EXPECT_EQ(store.ipf(1), 1);
  EXPECT_EQ(store.ipf(2), 0);
  EXPECT_EQ(store.ipf(3), 1);
  EXPECT_EQ(store.from(2), 2);
  EXPECT_EQ(store.tooo(2), 3);
  EXPECT_EQ(store.rlink(2), 1.0f);
  EXPECT_EQ(store.xk(2), 2.0f);
  EXPECT_EQ(store.xa(2), 0.5f);
  EXPECT_EQ(store.wlink(2), 0.0f);
  EXPECT_EQ(store.xi(2), 20.0f);
  EXPECT_EQ(store.avol(2), 1.0f);
  EXPECT_EQ(store.vol(2), 10.0f);
  EXPECT_EQ(store.hvol(2), 500.0f);
  EXPECT_EQ(store.zvol(2), 0.0f);
  EXPECT_EQ(store.qvol(2), 0.0f);
  EXPECT_EQ(store.from(3), 0);  // beyond `links`: cleared, never filled
  EXPECT_EQ(store.vol(4), 0.0f);
  EXPECT_TRUE(run.console.find("exceeded") == std::string::npos);
  EXPECT_FALSE(run.has_set);
}

TEST(DeckReader, RecordsInAnyOrderSpreadOverLinesWithSurplusValues) {
  const CviRun run =
      run_cvi({.deck = deck_of(2, 1, {"2 1 9 9"}, {"1 2", "1", "0.25 3.0 0.75", "-4.5 12.0"},
                               {"2 2.0 20.0 900.0 400.0 3.5 -1.0 99", "1", "1.0 10.0",
                                "1000.0 500.0 0.0 0.0"})});
  ASSERT_EQ(run.status, -1) << run.console << run.stderr_text;
  EXPECT_EQ(store.ipf(2), 1);
  EXPECT_EQ(store.from(1), 2);
  EXPECT_EQ(store.tooo(1), 1);
  EXPECT_EQ(store.rlink(1), 0.25f);
  EXPECT_EQ(store.xk(1), 3.0f);
  EXPECT_EQ(store.xa(1), 0.75f);
  EXPECT_EQ(store.wlink(1), -4.5f);
  EXPECT_EQ(store.xi(1), 12.0f);
  EXPECT_EQ(store.vol(2), 20.0f);
  EXPECT_EQ(store.zvol(2), 3.5f);
  EXPECT_EQ(store.qvol(2), -1.0f);
  EXPECT_EQ(store.vol(1), 10.0f);
  EXPECT_EQ(store.hvol(1), 500.0f);
}

TEST(DeckReader, SlashAndNullKeepWhatTheElementHeld) {
  // Node 2 is named twice; the second record replaces avol and pvol only.
  const CviRun run =
      run_cvi({.deck = deck_of(3, 1, {"1 1", "1 0"}, {"1 1 2 1.0 2.0 0.5 0.0 20.0 /"},
                               {"1 1.0 10.0 1000.0 500.0 0.0 0.0", "2 1.0 10.0 950.0 480.0 2.0 5.0",
                                "2 7.0,,960.0 /"})});
  ASSERT_EQ(run.status, -1) << run.console << run.stderr_text;
  EXPECT_EQ(store.ipf(1), 0);  // the later boundary record for the node stays
  EXPECT_EQ(store.avol(2), 7.0f);
  EXPECT_EQ(store.vol(2), 10.0f);
  EXPECT_EQ(store.pvol(2), 960.0f);
  EXPECT_EQ(store.hvol(2), 480.0f);
  EXPECT_EQ(store.zvol(2), 2.0f);
  EXPECT_EQ(store.qvol(2), 5.0f);
  EXPECT_EQ(store.vol(3), 0.0f);  // no record named node 3
}

TEST(DeckReader, SlashBeforeTheIndexKeepsThePreviousIndex) {
  const CviRun run =
      run_cvi({.deck = deck_of(2, 1, {}, one_link, {"1 1.0 10.0 1000.0 500.0 0.0 0.0", "/"})});
  ASSERT_EQ(run.status, -1) << run.console << run.stderr_text;
  EXPECT_EQ(store.vol(1), 10.0f);
  EXPECT_EQ(store.vol(2), 0.0f);
}

// The largest network the store holds: 25 nodes, 60 links between nodes 1 and 2.
TEST(DeckReader, FullCapacityIsAccepted) {
  Deck links, nodes;
  for (int l = 1; l <= 60; ++l) links.push_back(std::to_string(l) + " 1 2 1.0 1.0 0.1 0.0 1.0");
  for (int i = 1; i <= 25; ++i) nodes.push_back(std::to_string(i) + " 1.0 1.0 100.0 100.0 0 0");
  const CviRun run = run_cvi({.deck = deck_of(25, 60, {}, links, nodes)});
  ASSERT_EQ(run.status, -1) << run.console << run.stderr_text;
  EXPECT_EQ(run.console.find("exceeded"), std::string::npos);
  EXPECT_EQ(store.xi(60), 1.0f);
  EXPECT_EQ(store.vol(25), 1.0f);
}

struct Rejected {
  const char* name;
  Deck deck;
  std::vector<std::string> messages;  // the console's last records
};

class DeckRejected : public testing::TestWithParam<Rejected> {};

TEST_P(DeckRejected, EndsWithStatus2AfterItsMessages) {
  const Rejected& c = GetParam();
  const CviRun run = run_cvi({.deck = c.deck});
  EXPECT_EQ(run.status, 2);
  const std::vector<std::string> lines = records(run.console);
  ASSERT_GE(lines.size(), c.messages.size()) << run.console;
  const std::vector<std::string> tail(lines.end() - c.messages.size(), lines.end());
  EXPECT_EQ(tail, c.messages);
  EXPECT_EQ(run.cv_out, "");
  EXPECT_EQ(run.stderr_text, "");
}

const std::string i12_0 = "           0";
const std::string i12_1 = "           1";
const std::string i12_2 = "           2";

INSTANTIATE_TEST_SUITE_P(
    Decks, DeckRejected,
    testing::Values(
        // Both size messages, then the end before record 5 (which is missing here).
        Rejected{
            "BothSizes", {"0", "t", "1 0", "26 61"}, {" exceeded maxnodes", " exceeded maxlinks"}},
        Rejected{"NodeSize", {"0", "t", "1 0", "26 60"}, {" exceeded maxnodes"}},
        Rejected{"LinkSize", {"0", "t", "1 0", "25 61"}, {" exceeded maxlinks"}},
        // The index is checked before anything of its record is stored; the rest of the deck
        // is never read.
        Rejected{"BoundaryIndex",
                 deck_of(2, 1, {"26 1"}, {}, {}),
                 {"  node number out of range:          26"}},
        Rejected{"BoundaryIndexZero",
                 deck_of(2, 1, {"0 1"}, {}, {}),
                 {"  node number out of range:" + i12_0}},
        Rejected{"LinkIndex",
                 deck_of(2, 1, {}, {"61 1 2 1.0 2.0 0.5 0.0 20.0"}, {}),
                 {"  link number out of range:          61"}},
        // As soon as j is read: a bad value or the end of the deck after it comes too late.
        Rejected{"IndexBeforeBadValue",
                 deck_of(2, 1, {}, one_link, {"30 abc"}),
                 {"  node number out of range:          30"}},
        Rejected{"IndexBeforeEndOfDeck",
                 deck_of(2, 1, {}, {"61"}, {}),
                 {"  link number out of range:          61"}},
        Rejected{"NodeIndex",
                 deck_of(2, 1, {}, one_link, {"-3 1.0 10.0 1000.0 500.0 0.0 0.0"}),
                 {"  node number out of range:          -3"}},
        // A link index beyond `links` leaves link 1 without ends.
        Rejected{"UnfilledLink",
                 deck_of(2, 1, {}, {"5 1 2 1.0 2.0 0.5 0.0 20.0"}, two_nodes),
                 {"  link" + i12_1 + " names no node:" + i12_0}},
        // `from` is checked before `tooo`, and link 1 before link 2.
        Rejected{"FromBeforeTooo",
                 deck_of(2, 2, {}, {"1 1 2 1.0 2.0 0.5 0.0 20.0", "2 0 3 1.0 2.0 0.5 0.0 20.0"},
                         two_nodes),
                 {"  link" + i12_2 + " names no node:" + i12_0}},
        Rejected{"ToooBeyondNvols",
                 deck_of(2, 1, {}, {"1 1 3 1.0 2.0 0.5 0.0 20.0"}, two_nodes),
                 {"  link" + i12_1 + " names no node:           3"}},
        // Every link end is checked before any area or inertia.
        Rejected{"EndsBeforeArea",
                 deck_of(2, 2, {}, {"1 1 2 1.0 2.0 0.0 0.0 20.0", "2 2 7 1.0 2.0 0.5 0.0 20.0"},
                         two_nodes),
                 {"  link" + i12_2 + " names no node:           7"}},
        Rejected{"ZeroArea",
                 deck_of(2, 1, {}, {"1 1 2 1.0 2.0 0.0 0.0 20.0"}, two_nodes),
                 {"  link" + i12_1 + " has zero area or inertia"}},
        Rejected{"ZeroInertia",
                 deck_of(2, 2, {}, {"1 1 2 0.01 2.0 0.0 0.0 0.0", "2 1 2 0.02 2.0 0.5 0.0 0.0"},
                         two_nodes),
                 {"  link" + i12_2 + " has zero area or inertia"}}),
    [](const testing::TestParamInfo<Rejected>& p) { return std::string(p.param.name); });

TEST(DeckReader, ClosedLinkMayLackAreaAndInertia) {
  const CviRun run =
      run_cvi({.deck = deck_of(2, 1, {}, {"1 1 2 0.01 2.0 0.0 0.0 0.0"}, two_nodes)});
  EXPECT_EQ(run.status, -1) << run.console;
}

TEST(DeckReader, ShortDeckIsAFatalReadErrorOnUnit9) {
  const CviRun run = run_cvi({.deck = {"0", "t", "1 0", "2 1"}, .deck_name = "short.deck"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(records(run.stderr_text).at(0),
            "cvsim: severe (24): end-of-file during read, unit 9, file short.deck");
}

TEST(DeckReader, LettersWhereANumberBelongs) {
  const CviRun run = run_cvi({.deck = {"0", "t", "1 0", "two 1"}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(records(run.stderr_text).at(0),
            "cvsim: severe (64): input conversion error, unit 9, file t.deck");
}

TEST(DeckReader, CrLfDeckReadsLikeLf) {
  const CviRun run = run_cvi({.deck = three_node_deck(), .line_end = "\r\n"});
  ASSERT_EQ(run.status, -1) << run.stderr_text;
  EXPECT_EQ(std::string(cvi_vars.title.view()),
            "three nodes, two links" + std::string(70 - 22, ' '));
  EXPECT_EQ(store.qvol(3), 0.0f);
  EXPECT_EQ(store.vol(3), 100.0f);
}

}  // namespace
}  // namespace cvsim

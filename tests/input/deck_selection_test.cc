// The deck-name dialogue, the quit question and the creation of "cv.set".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/cvi_run.h"
#include "input/cvi_vars.h"
#include "model/store.h"

namespace cvsim {
namespace {

const std::string prompt = "Provide name of the input file:";
const std::string missing = " nosuch" + std::string(10, ' ') + " does not exist";
const std::string quit = " Do you want to quit (yes or no)?";

TEST(DeckSelection, QuitAnswersStartingWithYEndTheRun) {
  for (const char* answer : {"y", "Y", "yes", "Yes please"}) {
    const CviRun run =
        run_cvi({.deck = three_node_deck(), .answers = std::string("nosuch\n") + answer + "\n"});
    EXPECT_EQ(run.status, 0) << answer;
    EXPECT_EQ(records(run.console), (std::vector<std::string>{prompt, " ", missing, quit}))
        << answer << "\n"
        << run.console;
    EXPECT_EQ(run.cv_out, "");
  }
}

TEST(DeckSelection, OtherAnswersAskAgain) {
  const CviRun run = run_cvi(
      {.deck = three_node_deck(), .answers = "nosuch\nno\nnosuch\n\nnosuch\n yes\nt.deck\n"});
  EXPECT_EQ(run.status, -1) << run.console << run.stderr_text;
  std::vector<std::string> lines = records(run.console);
  const std::vector<std::string> once = {prompt, " ", missing, quit};
  std::vector<std::string> want;
  for (int n = 0; n < 3; ++n) want.insert(want.end(), once.begin(), once.end());
  want.insert(want.end(), {prompt, " "});
  EXPECT_EQ(lines, want);
  EXPECT_EQ(store.nvols, 3);
}

TEST(DeckSelection, NameIsCutTo16Characters) {
  const CviRun run = run_cvi({.deck = three_node_deck(),
                              .answers = "sixteen-chars.dkmore\n",
                              .deck_name = "sixteen-chars.dk"});
  EXPECT_EQ(run.status, -1) << run.console << run.stderr_text;
  EXPECT_EQ(std::string(cvi_vars.deck.view()), "sixteen-chars.dk");
}

TEST(DeckSelection, QuotedNameMayHoldABlank) {
  const CviRun run =
      run_cvi({.deck = three_node_deck(), .answers = "'my deck'\n", .deck_name = "my deck"});
  EXPECT_EQ(run.status, -1) << run.console << run.stderr_text;
}

TEST(DeckSelection, EndOfConsoleInputIsFatal) {
  const CviRun run = run_cvi({.deck = three_node_deck(), .answers = "nosuch\n"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(records(run.stderr_text).at(0).rfind("cvsim: severe (24): end-of-file during read", 0),
            0u);
}

TEST(DeckSelection, OnlyIset1CreatesTheDump) {
  for (int iset : {0, 2, -1}) {
    const CviRun run = run_cvi({.deck = three_node_deck(iset)});
    EXPECT_EQ(run.status, -1) << iset;
    EXPECT_FALSE(run.has_set) << iset;
    EXPECT_FALSE(run.cv_out.empty());
  }
  const CviRun run = run_cvi({.deck = three_node_deck(1)});
  EXPECT_EQ(run.status, -1);
  ASSERT_TRUE(run.has_set);
  // 5 scalars, 3 flags, 4 counts, 8 per link, 2 bandwidths, 12 per node.
  EXPECT_EQ(records(run.cv_set).size(), 5u + 3 + 4 + 16 + 2 + 36);
  EXPECT_EQ(records(run.cv_set).at(0), " set mprt =          10");
}

TEST(DeckSelection, StaleDumpFileIsFatal) {
  const CviRun run = run_cvi({.deck = three_node_deck(1), .stale_set = true});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(records(run.stderr_text).at(0),
            "cvsim: severe (10): cannot overwrite existing file, unit 11, file cv.set");
}

}  // namespace
}  // namespace cvsim

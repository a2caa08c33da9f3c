// The deck check agrees with the run on every deck: over the golden decks and thousands of
// generated decks, valid and with one fault planted, check_deck finds an error exactly when
// the input phase rejects the deck (status 1 or 2), and its first error is the one the run
// ends on: at the line a read error names, or of the kind of the console's rejection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "driver/driver.h"
#include "input/deck_check.h"
#include "regress/faults.h"
#include "regress/mutate.h"
#include "support/sandbox.h"
#include "support/source_dir.h"
#include "textio/units.h"

namespace cvsim {
namespace {

using regress::CaseFiles;
using regress::Draws;
using regress::make_case;
using regress::mutate_deck;
using testing::run_end_status;
using testing::Sandbox;

struct Verdicts {
  int status = -1;      // the input phase's RunEnd status; -1: it completed
  std::string console;  // the run's console, whose rejection message names its kind
  long error_line = 0;  // the line a read error's second report line names
  std::vector<Diagnostic> check;
};

// The run's verdict and the checker's on one deck, both in one fresh folder: the input phase
// as the driver runs it, the deck typed at the prompt, then check_deck on the same file.
Verdicts verdicts(const std::string& deck, bool deck_is_folder = false) {
  Sandbox sb(deck_is_folder ? "deck.dat\ny\n" : "deck.dat\n");
  if (deck_is_folder) {
    std::filesystem::create_directory(sb.dir() / "deck.dat");
  } else {
    sb.write_file("deck.dat", deck);
  }
  sb.write_file("cv.out", "");
  Verdicts v;
  v.status = run_end_status(input_phase);
  close_units();
  v.console = sb.console();
  std::smatch m;
  const std::string errors = sb.errors();
  if (std::regex_search(errors, m, std::regex("deck\\.dat(, line| ends after line) ([0-9]+)"))) {
    v.error_line = std::stol(m[2]);
  }
  v.check = check_deck((sb.dir() / "deck.dat").string());
  return v;
}

// The words of the checker's first error that go with each rejection the console names.
std::string first_error_kind(const std::string& console) {
  static const std::pair<const char*, const char*> kinds[] = {
      {"number out of range", "is outside 1 to"},
      {"exceeded max", "above the capacity"},
      {"names no node", "names no node|no record for link"},
      {"zero area or inertia", "must not be 0.0 in an open link"},
      {"half bandwidth > 7", "half bandwidth of"}};
  for (const auto& [console_words, check_words] : kinds) {
    if (console.find(console_words) != std::string::npos) return check_words;
  }
  return "(no rejection message on the console)";
}

// Compares the two verdicts; `about` names the deck in a failure.
void expect_agreement(const Verdicts& v, const std::string& about) {
  const bool run_rejects = v.status == exit_io_error || v.status == exit_deck_rejected;
  ASSERT_TRUE(v.status == -1 || run_rejects) << about << ": input phase status " << v.status;
  ASSERT_EQ(rejects(v.check), run_rejects) << about << "\n" << v.console;
  if (!run_rejects) return;
  const Diagnostic& first = *first_error(v.check);
  if (v.status == exit_io_error) {
    // A read error: the run's second line names the line where it stopped, the line of the
    // value, but for a quoted value, which may run on over lines: the checker shows the line
    // where it begins.
    if (first.message.find("quote") == std::string::npos) {
      EXPECT_EQ(first.line, v.error_line) << about << ": " << first.message;
    } else {
      EXPECT_LE(first.line, v.error_line) << about << ": " << first.message;
    }
  } else {
    EXPECT_TRUE(std::regex_search(first.message, std::regex(first_error_kind(v.console))))
        << about << ": the console says\n"
        << v.console << "the checker first says: " << first.message;
  }
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

TEST(DeckCheckVerdict, AgreesWithTheRunOnEveryGoldenDeck) {
  const std::filesystem::path golden = std::filesystem::path(testing::source_dir) / "tests/golden";
  int decks = 0;
  for (const auto& folder : std::filesystem::directory_iterator(golden)) {
    if (!folder.is_directory()) continue;
    for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
      const std::string name = file.path().filename().string();
      if (name == "answers" || name.rfind("expected.", 0) == 0 || name.rfind("cv.", 0) == 0) {
        continue;
      }
      expect_agreement(verdicts(file_text(file.path())), file.path().string());
      ++decks;
    }
  }
  EXPECT_GT(decks, 20);  // the folder was found and read
  expect_agreement(verdicts("", true), "a folder for a deck");
}

// Generated decks: the regression cases of tools/regress (valid networks, and networks with
// one fault in the deck), and valid networks given one blind change of their text.
TEST(DeckCheckVerdict, AgreesWithTheRunOnGeneratedAndMutatedDecks) {
  constexpr std::uint32_t seed = 15;
  constexpr int cases = 3000;
  int rejected = 0, accepted = 0;
  for (int k = 1; k <= cases; ++k) {
    Draws r(seed * 2654435761u + std::uint32_t(k));
    const CaseFiles c = make_case(r);
    if (c.deck_name.empty()) continue;
    std::string about = "case " + std::to_string(k) + " (" + c.about + ")";
    std::string deck = c.deck;
    if (k % 2 == 0) {
      std::string change;
      deck = mutate_deck(r, deck, change);
      about += ", then " + change;
    }
    const Verdicts v = verdicts(deck);
    expect_agreement(v, about);
    (rejects(v.check) ? rejected : accepted) += 1;
    if (::testing::Test::HasFailure()) break;
  }
  std::printf("%d rejected, %d accepted\n", rejected, accepted);
  // Both verdicts are well represented, or the agreement proves little.
  EXPECT_GT(rejected, cases / 5);
  EXPECT_GT(accepted, cases / 5);
}

}  // namespace
}  // namespace cvsim

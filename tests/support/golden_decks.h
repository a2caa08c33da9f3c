// The decks of the golden cases: every file of a case folder that is neither its answers, its
// expectations, a "cv.out" or "cv.set" it starts with, nor its no-cv.out marker.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/source_dir.h"
#include "support/text.h"

namespace cvsim::testing {

struct GoldenDeck {
  std::filesystem::path path;
  std::string text;
  int status;  // the case's expected exit status
};

inline std::vector<GoldenDeck> golden_decks() {
  namespace fs = std::filesystem;
  std::vector<GoldenDeck> decks;
  for (const auto& folder : fs::directory_iterator(fs::path(source_dir) / "tests/golden")) {
    if (!folder.is_directory()) continue;
    int status = 0;
    std::ifstream(folder.path() / "expected.status") >> status;
    for (const auto& file : fs::directory_iterator(folder.path())) {
      const std::string name = file.path().filename().string();
      if (name == "answers" || name == "no-cv.out" || name.rfind("expected.", 0) == 0 ||
          name.rfind("cv.", 0) == 0) {
        continue;
      }
      decks.push_back({file.path(), file_text(file.path()), status});
    }
  }
  return decks;
}

}  // namespace cvsim::testing

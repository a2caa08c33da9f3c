// make_cases: writes the generated regression cases, one folder each, for the byte-for-byte
// comparison of two builds of cvsim (tools/regress/regress.sh, `make regress`).
//
// Usage: make_cases --seed S --count N --out DIR [--only K]
// Case K (1..N) is drawn from its own stream, seeded by S and K, so `--only K` writes that one
// case alone, as it stands in the full set. A case folder is laid out like a golden case of
// tests/golden: the deck, "answers" (the console input), "about" (what the case is), and now
// and then a stale "cv.set" or a "no-cv.out" marker (start without "cv.out").
// Exits 1 on a bad argument or a file that cannot be written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "regress/case_text.h"
#include "regress/faults.h"

namespace cvsim::regress {
namespace {

struct Options {
  std::uint32_t seed = 0;
  int count = 0;
  int only = 0;
  std::string out;
};

bool parse_options(int argc, char** argv, Options& o) {
  for (int k = 1; k + 1 < argc; k += 2) {
    const std::string flag = argv[k];
    const std::string value = argv[k + 1];
    if (flag == "--seed") {
      o.seed = std::uint32_t(std::stoul(value));
    } else if (flag == "--count") {
      o.count = std::stoi(value);
    } else if (flag == "--only") {
      o.only = std::stoi(value);
    } else if (flag == "--out") {
      o.out = value;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && !o.out.empty() && (o.count > 0 || o.only > 0);
}

bool write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  return bool(f.flush());
}

bool write_case(const std::filesystem::path& dir, const CaseFiles& c) {
  std::filesystem::create_directories(dir);
  bool ok = write_file(dir / "answers", c.answers) && write_file(dir / "about", c.about + "\n");
  if (!c.deck_name.empty()) ok = ok && write_file(dir / c.deck_name, c.deck);
  if (c.stale_set) ok = ok && write_file(dir / "cv.set", "set mprt = 1\r\n");
  if (c.no_cv_out) ok = ok && write_file(dir / "no-cv.out", "");
  return ok;
}

std::string case_name(int k) {
  char name[32];
  std::snprintf(name, sizeof name, "case-%05d", k);
  return name;
}

}  // namespace
}  // namespace cvsim::regress

int main(int argc, char** argv) {
  using namespace cvsim::regress;
  Options o;
  if (!parse_options(argc, argv, o)) {
    std::fprintf(stderr, "usage: make_cases --seed S --count N --out DIR [--only K]\n");
    return 1;
  }
  const int first = o.only > 0 ? o.only : 1;
  const int last = o.only > 0 ? o.only : o.count;
  for (int k = first; k <= last; ++k) {
    // Each case its own stream: wrapping 32-bit arithmetic, the same everywhere.
    Draws r(o.seed * 2654435761u + std::uint32_t(k));
    const CaseFiles c = make_case(r);
    if (!write_case(std::filesystem::path(o.out) / case_name(k), c)) {
      std::fprintf(stderr, "make_cases: cannot write case %d under %s\n", k, o.out.c_str());
      return 1;
    }
  }
  return 0;
}

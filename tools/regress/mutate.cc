// Deck mutations: one blind change to the text of a deck.
#include "regress/mutate.h"

#include <vector>

namespace cvsim::regress {
namespace {

// The deck's lines, each with its line end, so that the changed deck keeps LF or CR LF.
std::vector<std::string> lines_of(const std::string& deck) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < deck.size()) {
    const std::size_t nl = deck.find('\n', start);
    // A last line without a line end runs to the end of the deck, so joined() gives back the same
    // bytes.
    const std::size_t end = nl == std::string::npos ? deck.size() : nl + 1;
    lines.push_back(deck.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

bool separates(char c) {
  // A slash is no separator, so "0/" counts as one value; CR and LF are, which keeps a line end
  // out of the last value.
  return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
}

// The values of a line as [begin, end) offsets.
std::vector<std::pair<std::size_t, std::size_t>> tokens_of(const std::string& line) {
  std::vector<std::pair<std::size_t, std::size_t>> tokens;
  std::size_t k = 0;
  while (k < line.size()) {
    while (k < line.size() && separates(line[k])) ++k;
    const std::size_t begin = k;
    while (k < line.size() && !separates(line[k])) ++k;
    // Separators at the end of the line leave an empty range here.
    if (k > begin) tokens.push_back({begin, k});
  }
  return tokens;
}

// Values that break a record, or fit it where they should not: counts and indexes at the
// capacities, decimals in integer places, letters, slashes, repeat counts, quotes.
const std::vector<std::string> replacements = {
    "0",   "1",     "-1",  "2",    "7",           "25",  "26",     "60",  "61",  "1.0",
    "0.0", "0.005", "1.5", "x",    "1e50",        "/",   ",",      "2*",  "0*1", "'a'",
    "(1)", "1.0.0", "0.5", "-5.0", "99999999999", "3*0", "3180.5", "1d2", "'",   "8"};

std::string change_value(Draws& r, std::vector<std::string>& lines, std::size_t at,
                         std::string& about) {
  std::string& line = lines[at];
  const auto tokens = tokens_of(line);
  // An empty result means no change was made, and mutate_deck then cuts the deck instead.
  if (tokens.empty()) return "";
  const auto [begin, end] = tokens[std::size_t(r.whole(0, int(tokens.size()) - 1))];
  const std::string value = line.substr(begin, end - begin);
  const std::string where = " on line " + std::to_string(at + 1);
  switch (r.whole(0, 2)) {
    case 0:
      // The separators stay: "1,2,3" without its 2 is "1,,3", with a null value, while in "1 2 3"
      // the 3 moves up a place.
      line.erase(begin, end - begin);
      about = "value '" + value + "' deleted" + where;
      break;
    case 1:
      line.insert(begin, value + " ");
      about = "value '" + value + "' doubled" + where;
      break;
    default: {
      const std::string other = r.pick(replacements);
      line.replace(begin, end - begin, other);
      about = "value '" + value + "' replaced by '" + other + "'" + where;
    }
  }
  return joined(lines);
}

std::string change_lines(Draws& r, std::vector<std::string>& lines, std::size_t at,
                         std::string& about) {
  const std::string where = "line " + std::to_string(at + 1);
  switch (r.whole(0, 4)) {
    case 0:
      lines.erase(lines.begin() + std::ptrdiff_t(at));
      about = where + " deleted";
      break;
    case 1:
      lines.insert(lines.begin() + std::ptrdiff_t(at), std::string(lines[at]));
      about = where + " doubled";
      break;
    case 2:
      if (at + 1 >= lines.size()) return "";
      std::swap(lines[at], lines[at + 1]);
      about = where + " swapped with the next";
      break;
    case 3: {
      if (at + 1 >= lines.size()) return "";
      // The line end has to go first, or the text would stay two lines; the joined line ends as
      // the second one did. The append comes before the erase, which removes the line it reads.
      std::string& line = lines[at];
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      line += " " + lines[at + 1];
      lines.erase(lines.begin() + std::ptrdiff_t(at) + 1);
      about = where + " joined with the next";
      break;
    }
    default: {
      // A copy, since lines[at] is overwritten before the second half is taken from it.
      const std::string line = lines[at];
      // The search may start at the very end, where find gives npos. In "1 2" with CR LF it can
      // find offset 1, and the halves are "1" and "2", each with CR LF: the blank is dropped and
      // the second half keeps the old line end.
      const std::size_t blank = line.find(' ', std::size_t(r.whole(0, int(line.size()))));
      if (blank == std::string::npos) return "";
      const std::string eol = line.find('\r') != std::string::npos ? "\r\n" : "\n";
      lines[at] = line.substr(0, blank) + eol;
      lines.insert(lines.begin() + std::ptrdiff_t(at) + 1, line.substr(blank + 1));
      about = where + " split in two";
    }
  }
  return joined(lines);
}

}  // namespace

std::string mutate_deck(Draws& r, const std::string& deck, std::string& about) {
  std::vector<std::string> lines = lines_of(deck);
  if (!lines.empty()) {
    const std::size_t at = std::size_t(r.whole(0, int(lines.size()) - 1));
    const std::string changed =
        r.chance(0.5) ? change_value(r, lines, at, about) : change_lines(r, lines, at, about);
    if (!changed.empty()) return changed;
  }
  // Reached for an empty deck, when the chosen change did not apply, or when it left no text, as
  // deleting the only line does; about is then set anew. The cut is made in the untouched deck and
  // may fall at 0 or at its full size.
  const std::size_t cut = std::size_t(r.whole(0, int(deck.size())));
  about = "deck cut after byte " + std::to_string(cut);
  return deck.substr(0, cut);
}

}  // namespace cvsim::regress

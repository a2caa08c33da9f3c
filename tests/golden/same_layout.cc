// same_layout: whether two outputs differ in their digits only, for the golden cases run on
// the double program, whose numbers may differ from the float program's in any digit.
//
// Usage: same_layout ACTUAL EXPECTED. Exits 0 when both files have the same records (the same
// count, each of the same length, line ends included) and every column that differs holds a
// character of a number field in both: a digit, a blank, a point, a sign, an asterisk or the
// exponent letter E. Otherwise it names the first record that differs and exits 1; 2 when a
// file cannot be read.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool read_records(const char* path, std::vector<std::string>& records) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size() - 1;
    records.push_back(text.substr(start, end + 1 - start));
    start = end + 1;
  }
  return true;
}

bool in_number_field(char c) {
  return std::string_view("0123456789 .+-*E").find(c) != std::string_view::npos;
}

bool same_layout(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k] != b[k] && !(in_number_field(a[k]) && in_number_field(b[k]))) return false;
  }
  return true;
}

// The record as C text, its line end shown as \r and \n.
std::string shown(const std::vector<std::string>& records, std::size_t r) {
  if (r >= records.size()) return "(no record)";
  std::string s = "\"";
  for (char c : records[r]) s += c == '\r' ? "\\r" : (c == '\n' ? "\\n" : std::string(1, c));
  return s + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: same_layout ACTUAL EXPECTED\n");
    return 2;
  }
  std::vector<std::string> actual, expected;
  if (!read_records(argv[1], actual) || !read_records(argv[2], expected)) {
    std::fprintf(stderr, "same_layout: cannot read %s or %s\n", argv[1], argv[2]);
    return 2;
  }
  for (std::size_t r = 0; r < actual.size() || r < expected.size(); ++r) {
    if (r < actual.size() && r < expected.size() && same_layout(actual[r], expected[r])) continue;
    std::printf("record %zu differs in more than its digits:\n  got      %s\n  expected %s\n",
                r + 1, shown(actual, r).c_str(), shown(expected, r).c_str());
    return 1;
  }
  return 0;
}

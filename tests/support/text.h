// Whole files and texts of lines, as the tests read and write them.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace cvsim::testing {

// Every byte of the file; empty when it cannot be read.
inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines, each ended by `line_end`.
inline std::string text_of(const std::vector<std::string>& lines, const char* line_end = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + line_end;
  return text;
}

// The text up to its first line feed, or all of it when it has none.
inline std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// How often `what` stands in `text`, counting every place it begins.
inline int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace cvsim::testing

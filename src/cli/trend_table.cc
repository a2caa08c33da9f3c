// A trend file read back: the header, then every row as numbers, column by column.
#include "cli/trend_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace cvsim {
namespace {

// One field of a record and the column (1-based, in characters) where it starts.
struct Field {
  std::string text;
  std::size_t at;
};

// Splits one record into its fields. A quoted field may hold commas and doubled quotes; a line
// break inside quotes is not taken (a trend never has one, so such a file is no trend).
std::vector<Field> fields_of(std::string_view line) {
  std::vector<Field> fields;
  std::size_t k = 0;
  for (;;) {
    Field f{"", k + 1};
    if (k < line.size() && line[k] == '"') {
      for (++k; k < line.size(); ++k) {
        if (line[k] == '"' && k + 1 < line.size() && line[k + 1] == '"') {
          f.text += '"';
          ++k;
        } else if (line[k] == '"') {
          ++k;
          break;
        } else {
          f.text += line[k];
        }
      }
    }
    const std::size_t end = std::min(line.find(',', k), line.size());
    f.text.append(line.substr(k, end - k));
    fields.push_back(std::move(f));
    if (end == line.size()) return fields;
    k = end + 1;
  }
}

// The records of the file, without their line ends; a last record without one still counts.
std::vector<std::string> records_of(const std::string& text) {
  std::vector<std::string> records;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string r = text.substr(from, end - from);
    if (!r.empty() && r.back() == '\r') r.pop_back();
    records.push_back(std::move(r));
    from = end + 1;
  }
  return records;
}

bool read_file(const std::string& path, std::string& text, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  int e = fd < 0 ? errno : ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  char buf[1 << 16];
  while (e == 0) {
    const ssize_t k = ::read(fd, buf, sizeof buf);
    if (k == 0) break;
    if (k > 0) text.append(buf, static_cast<std::size_t>(k));
    if (k < 0 && errno != EINTR) e = errno;
  }
  if (fd >= 0) ::close(fd);
  if (e == 0) return true;
  error = "cvsim plot: cannot read the trend file '" + path + "': " + std::strerror(e);
  return false;
}

bool parse_number(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const std::from_chars_result r = std::from_chars(text.data(), end, value);
  return r.ec == std::errc{} && r.ptr == end;
}

// The data rows, record 2 on: as many fields as the header, each a number.
bool read_rows(const std::string& path, const std::vector<std::string>& records, TrendTable& table,
               std::string& error) {
  for (std::size_t r = 1; r < records.size(); ++r) {
    const std::string where = path + ":" + std::to_string(r + 1) + ":";
    const std::vector<Field> fields = fields_of(records[r]);
    if (fields.size() != table.names.size()) {
      error = where + "1: error: a row of " + std::to_string(fields.size()) +
              " fields, where the header has " + std::to_string(table.names.size());
      return false;
    }
    for (std::size_t c = 0; c < fields.size(); ++c) {
      double v = 0.0;
      if (!parse_number(fields[c].text, v)) {
        error = where + std::to_string(fields[c].at) + ": error: column '" + table.names[c] +
                "': '" + fields[c].text + "' is not a number";
        return false;
      }
      table.columns[c].push_back(v);
    }
  }
  return true;
}

}  // namespace

int TrendTable::column(std::string_view name) const {
  for (std::size_t c = 0; c < names.size(); ++c) {
    if (names[c] == name) return static_cast<int>(c);
  }
  return -1;
}

bool read_trend(const std::string& path, TrendTable& table, std::string& error) {
  table = TrendTable{};
  std::string text;
  if (!read_file(path, text, error)) return false;
  std::vector<std::string> records = records_of(text);
  if (records.empty()) {
    error = path + ":1:1: error: the file is empty; a trend starts with its header row";
    return false;
  }
  for (Field& f : fields_of(records.front())) table.names.push_back(std::move(f.text));
  if (table.column("time_s") < 0) {
    error = path + ":1:1: error: no column 'time_s' in the header: not a trend of cvsim run";
    return false;
  }
  table.columns.resize(table.names.size());
  if (!read_rows(path, records, table, error)) return false;
  if (table.rows() == 0) {
    error = path + ":2:1: error: the trend has a header and no rows";
    return false;
  }
  return true;
}

}  // namespace cvsim

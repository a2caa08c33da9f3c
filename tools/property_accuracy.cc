// property_accuracy: writes the property accuracy page (Markdown, on standard output) that
// compares the saturation fits with the IAPWS-IF97 steam-table values of a CSV file.
//
// Usage: property_accuracy tools/steam_tables.csv > docs/properties.md
// Exits 1 when the file cannot be read or a row is malformed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "props/saturation.h"

namespace cvsim {
namespace {

// The quantities compared, in page order; column is the CSV column of the steam-table value.
enum quantity { q_tsat, q_hf, q_hg, q_hfg, q_vf, q_vg, q_count };

struct quantity_info {
  const char* name;
  const char* title;
  const char* unit;
  int column;
};

constexpr quantity_info quantities[q_count] = {
    {"Tsat", "Saturation temperature Tsat (TVSP)", "degF", 1},
    {"hf", "Saturated-liquid enthalpy hf (HWVSP)", "Btu/lbm", 4},
    {"hg", "Saturated-vapour enthalpy hg (HSVSP)", "Btu/lbm", 5},
    {"hfg", "Latent heat hfg = hg - hf (HSVSP - HWVSP)", "Btu/lbm", 6},
    {"vf", "Saturated-liquid specific volume vf (SVWVSP)", "ft3/lbm", 2},
    {"vg", "Saturated-vapour specific volume vg (SVSVSP)", "ft3/lbm", 3},
};

// Critical points of IAPWS-IF97 and of the 1967 tables, and the upper limit of the vapour fits.
constexpr double critical_p = 3200.11;
constexpr double critical_t = 705.103;
constexpr real upper_limit = 3180.0f;
constexpr double critical_p_1967 = 3208.2;
constexpr double critical_t_1967 = 705.47;

struct row {
  real p;
  std::string text[9];  // the CSV fields as written, for the steam-table column
  double ref[q_count];
  double fit[q_count];
};

// The fit values at pressure p; each function gets its own copy of p, as a node cell would.
void evaluate_fits(real p, double* fit) {
  real a = p, b = p, c = p, d = p, e = p;
  fit[q_tsat] = TVSP(a);
  fit[q_hf] = HWVSP(b);
  fit[q_hg] = HSVSP(c);
  fit[q_vf] = SVWVSP(d);
  fit[q_vg] = SVSVSP(e);
  const real hfg = fit[q_hg] - fit[q_hf];  // stored as the initial state stores it
  fit[q_hfg] = hfg;
}

bool parse_row(const std::string& line, row& r) {
  std::stringstream in(line);
  for (std::string& field : r.text) {
    if (!std::getline(in, field, ',')) return false;
  }
  char* end = nullptr;
  r.p = std::strtof(r.text[0].c_str(), &end);
  if (*end != '\0') return false;
  for (int q = 0; q < q_count; ++q) {
    r.ref[q] = std::strtod(r.text[quantities[q].column].c_str(), &end);
    if (*end != '\0') return false;
  }
  evaluate_fits(r.p, r.fit);
  return true;
}

// Reads the rows; '#' lines are provenance notes and the first other line is the header.
bool read_table(const char* path, std::vector<row>& rows) {
  std::ifstream file(path);
  if (!file) return false;
  std::string line;
  bool header = true;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    row r;
    if (!parse_row(line, r)) {
      std::fprintf(stderr, "property_accuracy: malformed row: %s\n", line.c_str());
      return false;
    }
    rows.push_back(r);
  }
  return !rows.empty();
}

// Decimal places of a number as written, so differences carry the steam table's precision.
int decimals(const std::string& text) {
  const std::size_t point = text.find('.');
  return point == std::string::npos ? 0 : int(text.size() - point - 1);
}

double relative(const row& r, int q) {
  return (r.fit[q] - r.ref[q]) / r.ref[q] * 100.0;
}

const row& worst_row(const std::vector<row>& rows, int q) {
  const row* worst = &rows.front();
  for (const row& r : rows) {
    if (std::fabs(relative(r, q)) > std::fabs(relative(*worst, q))) worst = &r;
  }
  return *worst;
}

// "+15.08 degF (+14.83 %)", the difference with the steam table's decimals.
std::string difference_text(const row& r, int q) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%+.*f %s (%+.2f %%)",
                decimals(r.text[quantities[q].column]), r.fit[q] - r.ref[q], quantities[q].unit,
                relative(r, q));
  return buffer;
}

// Joins quantity names as "Tsat, hf and vg".
std::string name_list(const std::vector<int>& qs) {
  std::string text;
  for (std::size_t k = 0; k < qs.size(); ++k) {
    if (k > 0) text += k + 1 == qs.size() ? " and " : ", ";
    text += quantities[qs[k]].name;
  }
  return text;
}

void write_summary(const std::vector<row>& rows) {
  std::printf("## Summary\n\n");
  std::printf(
      "Largest relative difference (fit minus steam table) of each quantity over the "
      "tabulated pressures, and the largest at the other pressures:\n\n");
  for (int q = 0; q < q_count; ++q) {
    const row& worst = worst_row(rows, q);
    const row* next = nullptr;
    for (const row& r : rows) {
      if (&r != &worst && (!next || std::fabs(relative(r, q)) > std::fabs(relative(*next, q))))
        next = &r;
    }
    std::printf("- %s: %s at %s psia", quantities[q].name, difference_text(worst, q).c_str(),
                worst.text[0].c_str());
    if (next) {
      std::printf("; elsewhere at most %s, at %s psia", difference_text(*next, q).c_str(),
                  next->text[0].c_str());
    }
    std::printf(".\n");
  }
  std::printf("\n");
}

// The differences at one end of the table, and which quantities are farthest off there.
void write_end(const row& r, const std::vector<int>& worst_here, const char* where) {
  std::printf("At %s, %s psia, the fits differ from the steam tables by:\n\n", where,
              r.text[0].c_str());
  for (int q = 0; q < q_count; ++q) {
    std::printf("- %s: %s\n", quantities[q].name, difference_text(r, q).c_str());
  }
  std::printf("\n");
  if (!worst_here.empty()) {
    std::printf("Of all tabulated pressures, this is where %s %s farthest off.",
                name_list(worst_here).c_str(), worst_here.size() == 1 ? "is" : "are");
  }
}

// The stretch from the last tabulated pressure to the upper limit of the fits, which the
// bundled table does not reach.
void write_critical_region(const row& high) {
  double fit[q_count];
  evaluate_fits(upper_limit, fit);
  std::printf(
      "Between %s psia and the %.1f psia upper limit of the fits no steam-table values "
      "are bundled. At %.1f psia the fits give Tsat %.2f degF, hf %.2f Btu/lbm, "
      "hg %.2f Btu/lbm and hg - hf %.1f Btu/lbm.",
      high.text[0].c_str(), upper_limit, upper_limit, fit[q_tsat], fit[q_hf], fit[q_hg],
      fit[q_hfg]);
  if (fit[q_tsat] > critical_t) {
    std::printf(
        " That saturation temperature already lies above the IAPWS-IF97 critical "
        "temperature, %.3f degF, although the pressure is below the critical pressure, "
        "%.2f psia.",
        critical_t, critical_p);
  }
  std::printf(
      " In the steam tables the latent heat falls to zero at the critical point, while "
      "the fits keep %.1f Btu/lbm at %.1f psia, so expect larger differences there than "
      "at %s psia. The older 1967 steam tables put the critical point at "
      "%.2f degF and %.1f psia; fits made to them differ most from IAPWS-IF97 near it.\n\n",
      fit[q_hfg], upper_limit, high.text[0].c_str(), critical_t_1967, critical_p_1967);
}

void write_guidance(const std::vector<row>& rows) {
  const row& low = rows.front();
  const row& high = rows.back();
  std::vector<int> worst_low, worst_high;
  for (int q = 0; q < q_count; ++q) {
    const row& worst = worst_row(rows, q);
    if (&worst == &low) worst_low.push_back(q);
    if (worst.p > 0.5f * high.p) worst_high.push_back(q);
  }
  std::printf("## Where the fits are farthest off\n\n");
  std::printf(
      "The fits are least accurate at the two ends of their range: at low pressure and "
      "near the critical point. Judge results there with these differences in mind.\n\n");
  write_end(low, worst_low, "low pressure, the lowest tabulated pressure");
  std::printf(
      " Every node whose pressure is raised to the 1.0 psia floor takes these values "
      "too.\n\n");
  write_end(high, {}, "the high end, the highest tabulated pressure");
  if (!worst_high.empty()) {
    std::printf("Toward the critical point lie the largest differences of:\n\n");
    for (const int q : worst_high) {
      const row& worst = worst_row(rows, q);
      std::printf("- %s: %s at %s psia\n", quantities[q].name, difference_text(worst, q).c_str(),
                  worst.text[0].c_str());
    }
    std::printf("\n");
  }
  write_critical_region(high);
}

void write_table(const std::vector<row>& rows, int q) {
  const quantity_info& info = quantities[q];
  std::printf("## %s, %s\n\n", info.title, info.unit);
  std::printf("| p (psia) | fit | IAPWS-IF97 | difference | relative difference |\n");
  std::printf("|---:|---:|---:|---:|---:|\n");
  for (const row& r : rows) {
    const std::string& ref = r.text[info.column];
    const int places = decimals(ref);
    std::printf("| %s | %.*f | %s | %+.*f | %+.2f %% |\n", r.text[0].c_str(), places, r.fit[q],
                ref.c_str(), places, r.fit[q] - r.ref[q], relative(r, q));
  }
  std::printf("\n");
}

void write_page(const std::vector<row>& rows, const char* source) {
  std::printf("# Property accuracy\n\n");
  std::printf(
      "<!-- Generated by `make accuracy` (tools/property_accuracy.cc) from %s; "
      "do not edit by hand. -->\n\n",
      source);
  std::printf(
      "cvsim takes the saturation properties of water and steam from closed-form fits "
      "of pressure (TVSP, HWVSP, HSVSP, SVWVSP, SVSVSP). A node's quality, the density "
      "of a two-phase node and its temperature all come from them. The fits hold "
      "pressures within 1.0 to 3180.0 psia: a node pressure below 1.0 psia is raised to "
      "1.0 and one above 3180.0 psia is lowered to 3180.0. This page compares the fits "
      "with the international steam tables (IAPWS-IF97) at the pressures of %s, "
      "%s to %s psia. Fit values and differences (fit minus "
      "steam table) are shown to the steam table's last digit.\n\n",
      source, rows.front().text[0].c_str(), rows.back().text[0].c_str());
  write_summary(rows);
  write_guidance(rows);
  for (int q = 0; q < q_count; ++q) write_table(rows, q);
}

}  // namespace
}  // namespace cvsim

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: property_accuracy STEAM_TABLES_CSV\n");
    return 1;
  }
  std::vector<cvsim::row> rows;
  if (!cvsim::read_table(argv[1], rows)) {
    std::fprintf(stderr, "property_accuracy: cannot read steam-table rows from %s\n", argv[1]);
    return 1;
  }
  cvsim::write_page(rows, argv[1]);
  return 0;
}

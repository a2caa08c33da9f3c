// The text of a regression case: records with the freedoms of list-directed input.
#include "regress/case_text.h"

#include <cstdlib>

namespace cvsim::regress {
namespace {

// Brings the value with fewer decimals up to the other's count before comparing, so that 0.01 (m
// 1, d 2) equals 0.010 (m 10, d 3). The scaled mantissa has to fit in 64 bits.
bool same_value(Decimal a, Decimal b) {
  std::int64_t ma = a.m;
  std::int64_t mb = b.m;
  for (int k = a.d; k < b.d; ++k) ma *= 10;
  for (int k = b.d; k < a.d; ++k) mb *= 10;
  return ma == mb;
}

// The integer and fraction digits of |v|, the fraction exactly v.d digits long.
void split_digits(Decimal v, std::string& whole, std::string& fraction) {
  std::string digits = std::to_string(std::llabs(v.m));
  while (int(digits.size()) <= v.d) digits.insert(digits.begin(), '0');
  // The padding leaves at least one digit ahead of the fraction: m 5 with d 3 becomes "0005",
  // split into "0" and "005". The sign is gone here, and number_text puts it back.
  whole = digits.substr(0, digits.size() - std::size_t(v.d));
  fraction = digits.substr(digits.size() - std::size_t(v.d));
}

// Mantissa digits and exponent: "12345E-2" or "1.2345D2" for 123.45.
std::string exponent_form(Draws& r, Decimal v, bool one_leading_digit) {
  const std::string digits = std::to_string(std::llabs(v.m));
  const std::string letter = r.pick(std::vector<std::string>{"E", "e", "D", "d"});
  if (!one_leading_digit) return digits + letter + std::to_string(-v.d);
  // The point moves behind the first digit: 12345 with d 2 has exponent 5 - 1 - 2 = 2, so
  // 1.2345E2; m 5 with d 3 gives 5.E-3.
  const int exponent = int(digits.size()) - 1 - v.d;
  std::string sign = exponent < 0 ? "-" : r.chance(0.3) ? "+" : "";
  std::string e = std::to_string(std::abs(exponent));
  if (r.chance(0.3) && e.size() == 1) e = "0" + e;
  return digits.substr(0, 1) + "." + digits.substr(1) + letter + sign + e;
}

std::string junk(Draws& r) {
  return r.pick(std::vector<std::string>{"9", "1.0 2.0", "extra values", "! note", "0,0", "'q'"});
}

// One list-directed record: the items in order, null values as empty items.
std::string list_line(Draws& r, const Style& style, const Record& rec, const std::string& eol) {
  const std::size_t n = rec.values.size();
  std::size_t cut = n;  // values from `cut` on fall behind a slash
  while (cut > 0 && rec.kept[cut - 1]) --cut;
  // cut is now the start of the trailing run of kept values, and the slash may stand anywhere in
  // that run. With kept = {no, yes, yes} it is 1, and the draw gives 1 or 2.
  if (cut < n && r.chance(style.freedom)) {
    cut = std::size_t(r.whole(int(cut), int(n) - 1));
  } else {
    cut = n;
  }
  std::vector<std::string> items;
  bool nulls = false;
  for (std::size_t k = 0; k < cut; ++k) {
    if (rec.kept[k] && r.chance(style.freedom)) {
      items.push_back("");
      nulls = true;
    } else if (k + 1 < cut && rec.values[k] == rec.values[k + 1] && r.chance(style.freedom)) {
      // The pair must be the same text, not just the same number, and must end before the cut,
      // since the slash stands for what follows. The extra step of k skips the second value.
      items.push_back("2*" + rec.values[k]);
      ++k;
    } else {
      items.push_back(rec.values[k]);
    }
  }
  // Blanks alone cannot show an empty item, so one null value makes the whole record use commas.
  const bool commas = nulls || style.separator.find(',') != std::string::npos;
  const std::string sep =
      commas && style.separator.find(',') == std::string::npos ? "," : style.separator;
  std::string line;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) line += !nulls && r.chance(style.spread) ? (commas ? "," : "") + eol : sep;
    line += items[k];
  }
  // A last item that is empty needs a comma of its own: "3" and a null value give "3,,". Testing
  // nulls first also guards back(), as items is empty when the slash comes first.
  if (nulls && items.back().empty()) line += ",";
  if (cut < n) line += r.chance(0.5) ? " /" : "/";
  if (r.chance(style.surplus)) line.append(" ").append(junk(r));
  return line.append(eol);
}

}  // namespace

Record line_record(std::string text) {
  Record rec;
  rec.values.push_back(std::move(text));
  rec.kept.push_back(false);
  rec.whole_line = true;
  return rec;
}

Style make_style(Draws& r) {
  Style s;
  s.separator = r.pick(std::vector<std::string>{" ", " ", " ", "  ", "\t", ", ", ",", " , "});
  s.crlf = r.chance(0.1);
  // Without this, the three chances stay at 0, which chance() never meets, and list records hold
  // just their values and separators.
  const bool free = r.chance(0.4);
  s.spread = free ? r.uniform(0.0, 0.15) : 0.0;
  s.freedom = free ? r.uniform(0.0, 0.3) : 0.0;
  s.surplus = free ? r.uniform(0.0, 0.2) : 0.0;
  return s;
}

std::string integer_text(Draws& r, int v) {
  const std::string plain = std::to_string(v);
  if (v < 0) return plain;
  switch (r.weighted({18, 1, 1})) {
    case 1:
      return "+" + plain;
    case 2:
      return "0" + plain;
    default:
      return plain;
  }
}

std::string number_text(Draws& r, Decimal v) {
  std::string whole;
  std::string fraction;
  split_digits(v, whole, fraction);
  std::string sign = v.m < 0 ? "-" : r.chance(0.03) ? "+" : "";
  std::string fixed = whole + (v.d > 0 ? "." + fraction : r.chance(0.5) ? "." : "");
  switch (r.weighted({12, 2, 1, 1, 1, 1})) {
    case 1:
      while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
      return sign + whole + (fraction.empty() ? (r.chance(0.5) ? ".0" : "") : "." + fraction);
    case 2:
      // The zero goes only where fraction digits follow, so that a lone point is never written.
      return sign + (whole == "0" && v.d > 0 ? "." + fraction : fixed);
    case 3:
      return sign + exponent_form(r, v, false);
    case 4:
      return sign + exponent_form(r, v, true);
    case 5:
      // Zeros are added only behind a point; after 12 they would make 1200.
      return sign + fixed + (v.d > 0 ? "00" : "");
    default:
      return sign + fixed;
  }
}

std::vector<Record> deck_records(Draws& r, const Network& net) {
  std::vector<Record> deck;
  auto integers = [&](std::initializer_list<int> values) {
    Record rec;
    for (int v : values) rec.add(integer_text(r, v), false);
    deck.push_back(rec);
  };
  integers({net.iset});
  deck.push_back(line_record(net.title));
  integers({net.mprt, net.mprtflg});
  // The counts come from nvols and links, not from the sizes of the vectors, so a case can
  // announce more records than follow.
  integers({net.nvols, net.links});
  Record dt;
  dt.add(number_text(r, net.dt), false);
  deck.push_back(dt);
  // This must stay the sixth record: deck_fault overwrites deck[5] to make the count disagree.
  integers({int(net.boundary.size())});
  for (const BoundaryRecord& b : net.boundary) integers({b.j, b.flag});
  // Every link and node value was cleared to zero before its record: a zero reads the same as a
  // null value or a value behind a slash.
  auto add = [&](Record& rec, Decimal v) { rec.add(number_text(r, v), v.m == 0); };
  for (const LinkRecord& l : net.link) {
    Record rec;
    rec.add(integer_text(r, l.j), false);
    rec.add(integer_text(r, l.from), l.from == 0);
    rec.add(integer_text(r, l.tooo), l.tooo == 0);
    for (Decimal v : {l.r, l.k, l.a, l.w, l.i}) add(rec, v);
    deck.push_back(rec);
  }
  for (const NodeRecord& nd : net.node) {
    Record rec;
    rec.add(integer_text(r, nd.j), false);
    for (Decimal v : {nd.avol, nd.vol, nd.p, nd.h, nd.z, nd.q}) add(rec, v);
    deck.push_back(rec);
  }
  return deck;
}

std::vector<Record> batch_records(Draws& r, const Network& net, const std::vector<Batch>& batches) {
  std::vector<Record> answers;
  int nsteps = 0;  // the driver's step count starts at 0
  Decimal dt = net.dt;
  int mprt = net.mprt;
  for (const Batch& b : batches) {
    // A value is kept when it equals the previous answer, or the deck's for the first batch. A dt
    // of 0.01 after 0.010 may be left out; one that returns to the deck's value after a change may
    // not.
    Record rec;
    rec.add(integer_text(r, b.nsteps), b.nsteps == nsteps);
    rec.add(number_text(r, b.dt), same_value(b.dt, dt));
    rec.add(integer_text(r, b.mprt), b.mprt == mprt);
    answers.push_back(rec);
    nsteps = b.nsteps;
    dt = b.dt;
    mprt = b.mprt;
  }
  switch (r.weighted({6, 2, 1, 1})) {
    case 1:
      answers.push_back(line_record(r.chance(0.5) ? "0/" : "0 /"));
      break;
    case 2:
      answers.push_back(line_record(integer_text(r, -r.whole(1, 9)) + " 0.01 1"));
      break;
    case 3:
      answers.push_back(line_record("0,,,"));
      break;
    default: {
      // Not marked as kept, so no zero is dropped, though list_line may still write two of them as
      // "2*0".
      Record end;
      for (int k = 0; k < 3; ++k) end.add("0", false);
      answers.push_back(end);
    }
  }
  return answers;
}

Record name_record(Draws& r, const std::string& typed) {
  Record rec;
  // A blank, comma or slash would end a bare name early.
  const bool must_quote = typed.find_first_of(" ,/") != std::string::npos;
  if (must_quote || r.chance(0.1)) {
    const char q = r.chance(0.5) ? '\'' : '"';
    rec.add(q + typed + q, false);
  } else {
    rec.add(typed, false);
  }
  return rec;
}

std::string render(Draws& r, const Style& style, const std::vector<Record>& records, bool crlf) {
  const std::string eol = crlf ? "\r\n" : "\n";
  std::string text;
  for (const Record& rec : records) {
    if (rec.whole_line) {
      text += rec.values[0] + eol;
      continue;
    }
    // An empty line comes only before list records, which are read on past it; a title would be
    // taken from the empty line.
    if (r.chance(style.spread * 0.2)) text += eol;
    text += list_line(r, style, rec, eol);
  }
  return text;
}

}  // namespace cvsim::regress

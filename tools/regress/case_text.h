// The text of a regression case: deck and answer records written with the freedoms of
// list-directed input (blanks, tabs or commas between values, values spread over lines,
// surplus values, slashes, null values, repeat counts, exponent letters), so that every path
// of the reader is compared as well as the step.
#pragma once

#include <string>
#include <vector>

#include "regress/draws.h"
#include "regress/network.h"

namespace cvsim::regress {

// One read of the program: its values as text, or a line it reads whole.
struct Record {
  std::vector<std::string> values;
  // The value equals what its target already holds, so a null value or a slash in its place
  // reads the same.
  std::vector<bool> kept;
  bool whole_line = false;  // the title or a quit answer, written as it stands

  void add(std::string text, bool is_kept) {
    values.push_back(std::move(text));
    kept.push_back(is_kept);
  }
};

Record line_record(std::string text);

// How freely one case writes its records.
struct Style {
  std::string separator;  // between values on a line
  bool crlf = false;      // deck lines end with CR LF
  double spread = 0.0;    // chance that a line ends after a value
  double freedom = 0.0;   // chance of a slash, null value or repeat count where it reads the same
  double surplus = 0.0;   // chance of surplus text after the last value
};

Style make_style(Draws& r);

// An integer or a decimal in one of the forms the reader takes: "12", "+12", "012";
// "1.5", "1.50", "+1.5", ".5", "15E-1", "1.5D0", "1.5e+00".
std::string integer_text(Draws& r, int v);
std::string number_text(Draws& r, Decimal v);

// The deck of a network, record by record; the first record is iset.
std::vector<Record> deck_records(Draws& r, const Network& net);

// The answers after the deck name: the batches and a step count of zero or less to end. The
// targets start with the deck's dt and mprt, which a null value or a slash keeps.
std::vector<Record> batch_records(Draws& r, const Network& net, const std::vector<Batch>& batches);

// The deck name as the operator types it: bare, or between quotes where it must be.
Record name_record(Draws& r, const std::string& typed);

// The records as lines, the deck's with its line ends.
std::string render(Draws& r, const Style& style, const std::vector<Record>& records, bool crlf);

}  // namespace cvsim::regress

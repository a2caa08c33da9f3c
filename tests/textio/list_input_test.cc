// List-directed and text-line input from the deck unit: separators, lines, slash, nulls,
// repeats, quoted texts and the three read errors.
#include "textio/list_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "model/run_end.h"
#include "support/sandbox.h"
#include "textio/records.h"
#include "textio/units.h"

namespace cvsim {
namespace {

using testing::run_end_status;
using testing::Sandbox;

class ListInput : public ::testing::Test {
 protected:
  void deck(std::string_view text) {
    sb_.write_file("d", text);
    connect_old(deck_unit, "d");
  }
  // The exit status and first error line of a read that must fail.
  std::string failure(std::string_view text, std::initializer_list<Target> targets) {
    deck(text);
    const int status = run_end_status([&] { read_list(deck_unit, targets); });
    EXPECT_EQ(status, exit_io_error);
    return sb_.first_error_line();
  }
  Sandbox sb_;
};

TEST_F(ListInput, SeparatorsAndLines) {
  deck("1 2.5,3\t,4\n\n  5\n6 7 8\n 9, 10 ignored garbage ( ' \n11\n");
  int a = 0, c = 0, d = 0, e = 0, f = 0, g = 0, h = 0, i = 0;
  real b = 0;
  read_list(deck_unit, {a, b, c, d});
  // The next read starts on a new line and skips the empty one; values span lines.
  read_list(deck_unit, {e, f, g});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2.5f);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(d, 4);
  EXPECT_EQ(e, 5);
  EXPECT_EQ(f, 6);
  EXPECT_EQ(g, 7);  // 8 is left on its line
  read_list(deck_unit, {h, i});
  EXPECT_EQ(h, 9);
  EXPECT_EQ(i, 10);
  read_list(deck_unit, {a});
  EXPECT_EQ(a, 11);
}

TEST_F(ListInput, SlashNullsAndRepeats) {
  deck("1 / 5\n,2,,4\n3*7 2*\n2*0.5 9\n1,\n,3\n");
  int a = -1, b = -1, c = -1;
  read_list(deck_unit, {a, b, c});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, -1);
  int d = -1;
  a = b = c = -1;
  read_list(deck_unit, {a, b, c, d});  // leading comma and two commas: null values
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(d, 4);
  int r[5] = {0, 0, 0, -1, -1};
  read_list(deck_unit, {r[0], r[1], r[2], r[3], r[4]});
  EXPECT_EQ(r[0], 7);
  EXPECT_EQ(r[2], 7);
  EXPECT_EQ(r[3], -1);  // 2* is two null values
  EXPECT_EQ(r[4], -1);
  real x = 0, y = 0;
  int z = 0;
  read_list(deck_unit, {x, y, z});
  EXPECT_EQ(x, 0.5f);
  EXPECT_EQ(y, 0.5f);
  EXPECT_EQ(z, 9);
  // A comma at the end of a line and one at the start of the next are one separator each.
  a = b = c = -1;
  read_list(deck_unit, {a, b, c});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, 3);
}

// A repeat count is no stored integer: any count reads, and the copies beyond the list are
// dropped. Leading zeros count for nothing.
TEST_F(ListInput, RepeatCountsOfAnySize) {
  deck("2147483648*7\n99999999999999999999999999*\n00000000000000000000003*4 5\n");
  int a = 0, b = 0, c = 0, d = 0;
  read_list(deck_unit, {a, b, c});
  EXPECT_EQ(a + b + c, 21);
  a = b = -1;
  read_list(deck_unit, {a, b});
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, -1);
  read_list(deck_unit, {a, b, c, d});
  EXPECT_EQ(a, 4);
  EXPECT_EQ(c, 4);
  EXPECT_EQ(d, 5);
}

TEST_F(ListInput, FloatForms) {
  deck("1 -2. .5 +3.25e1 1.5D-2 -7E+2 1e-50 2\n0.1 0.01 1e38\n");
  real v[8];
  read_list(deck_unit, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
  const real want[] = {1.0f, -2.0f, 0.5f, 32.5f, 0.015f, -700.0f, 0.0f, 2.0f};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(v[k], want[k]) << k;
  read_list(deck_unit, {v[0], v[1], v[2]});
  EXPECT_EQ(v[0], 0.1f);
  EXPECT_EQ(v[1], 0.01f);
  EXPECT_EQ(v[2], 1e38f);
}

TEST_F(ListInput, RoundsOnceFromTheDecimal) {
  // 1.00000005960464477539062500001 lies just above the midpoint of 1 and the next float:
  // rounding through a double would land on the midpoint and then on 1.
  deck("1.00000005960464477539062500001\n");
  real v = 0;
  read_list(deck_unit, {v});
  EXPECT_EQ(v, std::nextafter(1.0f, 2.0f));
}

TEST_F(ListInput, Texts) {
  deck("abc,def\n'a b,c/d' \"it\"\"s\"\n'open\nclosed' x\n12345678901234567890\n");
  Text<4> a, b;
  read_list(deck_unit, {a, b});
  EXPECT_EQ(a.view(), "abc ");
  EXPECT_EQ(b.view(), "def ");
  Text<16> q;
  Text<5> r;
  read_list(deck_unit, {q, r});
  EXPECT_EQ(q.view(), "a b,c/d         ");
  EXPECT_EQ(r.view(), "it\"s ");
  read_list(deck_unit, {q});
  EXPECT_EQ(q.view(), "openclosed      ");
  read_list(deck_unit, {q});
  EXPECT_EQ(q.view(), "1234567890123456");
}

// For r*v the first copy's target decides whether quotes delimit v: a quoted text that then
// reaches a number is no number.
TEST_F(ListInput, QuotedTextRepeatedIntoANumber) {
  Text<4> t;
  int a = 0;
  EXPECT_EQ(failure("2*'a\nb' 5\n", {t, a}),
            "cvsim: severe (64): input conversion error, unit 9, file d");
  EXPECT_EQ(t.view(), "ab  ");
}

// A quoted text left open over many lines keeps no more than a text target can take.
TEST_F(ListInput, OpenQuoteOverManyLinesNeedsBoundedRoom) {
  std::string text = "'";
  for (int k = 0; k < 2000; ++k) text += std::string(100, 'y') + "\n";
  deck(text + "'\n");
  Text<16> name;
  read_list(deck_unit, {name});
  EXPECT_EQ(name.view(), std::string(16, 'y'));
  EXPECT_LE(in_unit(deck_unit).value.size(), std::size_t{text_target_room});
}

// A line of line_room characters (its line end not counted) reads as any line; one more is
// the fatal 22, naming the unit, the file and the line, and so is a line that never ends.
const std::string longest_line = std::string(line_room - 2, ' ') + "42";

TEST_F(ListInput, LineOfTheLineRoom) {
  deck("1\n" + longest_line + "\r\n3\n");
  int a = 0, b = 0, c = 0;
  read_list(deck_unit, {a});
  read_list(deck_unit, {b});
  read_list(deck_unit, {c});
  EXPECT_EQ(a + b + c, 46);
}

TEST_F(ListInput, LineBeyondTheLineRoom) {
  deck("1\n" + longest_line + "9\n");
  int a = 0;
  read_list(deck_unit, {a});
  EXPECT_EQ(run_end_status([&] { read_list(deck_unit, {a}); }), exit_io_error);
  EXPECT_EQ(sb_.errors(),
            "cvsim: severe (22): input record too long, unit 9, file d\n"
            "cvsim: d, line 2 is longer than 1048576 characters\n");
}

TEST(ListInputEndless, DeckThatNeverEndsALine) {
  Sandbox sb;
  std::filesystem::create_symlink("/dev/zero", sb.dir() / "zero");
  connect_old(deck_unit, "zero");
  int a = 0;
  EXPECT_EQ(run_end_status([&] { read_list(deck_unit, {a}); }), exit_io_error);
  EXPECT_EQ(sb.first_error_line(), "cvsim: severe (22): input record too long, unit 9, file zero");
}

TEST_F(ListInput, TextLines) {
  deck("\n0123456789ab\r\nlast line without end");
  Text<8> answer;
  read_line(deck_unit, answer);
  EXPECT_EQ(answer.view(), "        ");
  read_line(deck_unit, answer);
  EXPECT_EQ(answer.view(), "01234567");
  Text<70> title;
  read_line(deck_unit, title);
  EXPECT_EQ(title.view(), "last line without end" + std::string(49, ' '));
}

TEST_F(ListInput, CrLfLineEnds) {
  deck("1 2\r\n3\r\n");
  int a = 0, b = 0, c = 0;
  read_list(deck_unit, {a, b});
  read_list(deck_unit, {c});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
}

TEST_F(ListInput, EndOfFile) {
  int a = 0, b = 0;
  EXPECT_EQ(failure("1\n\n", {a, b}),
            "cvsim: severe (24): end-of-file during read, unit 9, file d");
}

enum class Kind { integer, floating, text };

struct BadValue {
  const char* label;
  const char* text;
  Kind target;
  int number;
};

class BadValues : public ListInput, public ::testing::WithParamInterface<BadValue> {
 protected:
  // A target of the case's kind.
  Target target() {
    const Kind kind = GetParam().target;
    return kind == Kind::integer ? Target(i_) : kind == Kind::floating ? Target(r_) : Target(t_);
  }
  int i_ = 0;
  real r_ = 0;
  Text<4> t_;
};

TEST_P(BadValues, EndTheRunWithTheirError) {
  const BadValue& c = GetParam();
  const std::string what =
      c.number == err_syntax ? "list-directed I/O syntax error" : "input conversion error";
  EXPECT_EQ(failure(c.text, {target()}),
            "cvsim: severe (" + std::to_string(c.number) + "): " + what + ", unit 9, file d");
}

constexpr Kind I = Kind::integer, F = Kind::floating, T = Kind::text;

INSTANTIATE_TEST_SUITE_P(
    ListInput, BadValues,
    ::testing::Values(
        BadValue{"Letters", "abc\n", I, 64}, BadValue{"PointInInteger", "1.0\n", I, 64},
        BadValue{"ExponentInInteger", "1e3\n", I, 64},
        BadValue{"AboveIntRange", "2147483648\n", I, 64},
        BadValue{"BelowIntRange", "-2147483649\n", I, 64},
        BadValue{"QuotedInteger", "'7'\n", I, 64}, BadValue{"TrailingLetter", "1x\n", F, 64},
        BadValue{"EmptyExponent", "1e\n", F, 64}, BadValue{"BeyondFloatRange", "4e38\n", F, 64},
        BadValue{"SignAlone", "-\n", F, 64}, BadValue{"PointAlone", ".\n", F, 64},
        BadValue{"Inf", "inf\n", F, 64}, BadValue{"Nan", "nan\n", F, 64},
        BadValue{"QuotedFloat", "'2.5'\n", F, 64}, BadValue{"Complex", "(1,2)\n", F, 59},
        BadValue{"Parenthesis", "3)\n", I, 59}, BadValue{"ZeroRepeat", "0*5\n", I, 59},
        BadValue{"ZerosRepeat", "000*5\n", I, 59},
        // Quotes delimit only a text; in a number they are characters of it, and an open
        // one does not run on into the next line.
        BadValue{"TextAfterQuoteInFloat", "'ab'c\n", F, 64},
        BadValue{"TextAfterQuoteInInteger", "'0'x\n", I, 64},
        BadValue{"OpenQuoteInInteger", "'0\n", I, 64},
        BadValue{"ParenthesisInQuotesInFloat", "'(1'\n", F, 59},
        BadValue{"TextAfterQuoteInText", "'ab'c\n", T, 59}),
    [](const ::testing::TestParamInfo<BadValue>& p) { return std::string(p.param.label); });

// The same values in a reporting read: the error is recorded where the value begins, with the
// value as written up to its separator, and ends only the read.
TEST_P(BadValues, ReportingReadRecordsThem) {
  const BadValue& c = GetParam();
  deck("7\n  " + std::string(c.text));
  int seven = 0;
  read_list(deck_unit, {seven});
  ReportingRead read(deck_unit);
  const ReadProblem& p = read.problem();
  EXPECT_FALSE(read.next(target()));
  EXPECT_FALSE(read.next(target()));  // the read stays ended
  const std::string text(c.text);
  EXPECT_EQ(p.number, c.number);
  EXPECT_EQ(p.line, 2);
  EXPECT_EQ(p.column, 3);
  EXPECT_EQ(p.found, text.substr(0, text.find_first_of(",\n")));
  EXPECT_EQ(sb_.errors(), "");
}

TEST_F(ListInput, ReportingReadEndsOnlyItself) {
  deck("1 x 3\n4 5\n");
  int a = 0, b = -1, c = -1, d = 0;
  ReportingRead read(deck_unit);
  for (Target t : {Target(a), Target(b), Target(c)}) read.next(t);
  EXPECT_EQ(read.problem().number, err_conversion);
  EXPECT_EQ(read.problem().column, 3);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -1);  // the bad value and those after it are not stored
  EXPECT_EQ(c, -1);
  read_list(deck_unit, {d});  // the next read starts on the next line, as always
  EXPECT_EQ(d, 4);
}

// At the end of the deck the problem points after the last character of the last line, the
// place an editor shows for a missing value; an empty deck has no line.
TEST_F(ListInput, ReportingReadAtTheEnd) {
  deck("1\n 22\n\n");
  int a = 0, b = 0, c = 0;
  ReportingRead read(deck_unit);
  const ReadProblem& p = read.problem();
  EXPECT_TRUE(read.next(a));
  EXPECT_TRUE(read.next(b));
  EXPECT_FALSE(read.next(c));
  EXPECT_EQ(p.number, err_eof);
  EXPECT_EQ(p.line, 3);
  EXPECT_EQ(p.column, 1);
  EXPECT_EQ(p.found, "");
}

TEST_F(ListInput, ReportingReadOfAnEmptyDeck) {
  deck("");
  int a = 0;
  ReportingRead read(deck_unit);
  EXPECT_FALSE(read.next(a));
  EXPECT_EQ(read.problem().number, err_eof);
  EXPECT_EQ(read.problem().line, 0);
}

TEST_F(ListInput, PlaceOfEachValueAndWhatIsLeft) {
  deck("  5,\t2*1.5 9 rest of line\n");
  int a = 0;
  real x = 0, y = 0;
  ListRead read(deck_unit);
  EXPECT_EQ(read.unread(), "");  // nothing read yet
  read.next(a);
  EXPECT_EQ(read.column(), 3);
  read.next(x);
  EXPECT_EQ(read.column(), 6);  // a repeated value begins at its count
  read.next(y);
  EXPECT_EQ(read.column(), 6);
  EXPECT_EQ(read.line(), 1);
  EXPECT_EQ(read.unread(), " 9 rest of line");
}

TEST_F(ListInput, ReportingTextLineAtTheEnd) {
  deck("title\nlast\n");
  Text<8> t;
  ReadProblem p;
  EXPECT_TRUE(read_line(deck_unit, t, p));
  EXPECT_TRUE(read_line(deck_unit, t, p));
  EXPECT_EQ(p.number, 0);
  EXPECT_FALSE(read_line(deck_unit, t, p));
  EXPECT_EQ(p.number, err_eof);
  EXPECT_EQ(p.line, 2);
  EXPECT_EQ(p.column, 5);
}

TEST_F(ListInput, LimitsOfTheIntegerRange) {
  deck("2147483647 -2147483648 +5\n");
  int a = 0, b = 0, c = 0;
  read_list(deck_unit, {a, b, c});
  EXPECT_EQ(a, 2147483647);
  EXPECT_EQ(b, -2147483647 - 1);
  EXPECT_EQ(c, 5);
}

// A value's text converted alone (the command line's batch values) gives what the same text
// read as a list-directed value gives: the same bits, or no value for a text the read refuses.
// Each text is one value; a separator would end the value for the read (and "1,0" read as one
// integer is 1), while a value converted alone takes no separator.
TEST(ListConvert, ConvertingATextAloneIsReadingIt) {
  const char* texts[] = {"0.01",         "1D-2", ".5",       "+3",     "-0",         "1e-50",
                         "3.4028235e38", "4e38", "16777217", "0.1E+1", "2147483647", "2147483648",
                         "-2147483648",  "1.5",  "1e3",      "abc",    "",           "nan",
                         "0x10",         "5."};
  for (const char* text : texts) {
    for (bool integer : {false, true}) {
      Sandbox sb;
      sb.write_file("d", std::string(text) + "\n");
      connect_old(deck_unit, "d");
      real read_r = -7.0f, converted_r = -7.0f;
      int read_i = -7, converted_i = -7;
      const int status = run_end_status([&] {
        if (integer)
          read_list(deck_unit, {read_i});
        else
          read_list(deck_unit, {read_r});
      });
      const bool converted =
          integer ? convert_integer(text, converted_i) : convert_real(text, converted_r);
      // An empty line is skipped by a read, which then meets the end of the deck.
      EXPECT_EQ(converted, status == -1) << text << (integer ? " as integer" : " as float");
      EXPECT_EQ(converted_i, read_i) << text;
      EXPECT_EQ(std::signbit(converted_r), std::signbit(read_r)) << text;
      EXPECT_EQ(converted_r, read_r) << text;
    }
  }
}

}  // namespace
}  // namespace cvsim

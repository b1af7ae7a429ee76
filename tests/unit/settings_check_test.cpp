// The settings checker as the user runs it: kvarnel-check over files with one
// kind of mistake each, its messages' LINE:COLUMN and its exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/unit/check_cases.h"
#include "tests/unit/utf16_bytes.h"

namespace {

// exitCode starts at -1, which no finished run can give since WEXITSTATUS yields 0 to 255. output
// holds standard output alone: popen leaves standard error with the test's own.
struct CheckRun {
  int exitCode = -1;
  std::string output;
};

class CheckerProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kvarnel_check_XXXXXX";
    // mkdtemp overwrites the six X in place, so pattern is a writable array and not a pointer to a
    // literal. A failed ASSERT in SetUp makes gtest skip the test's body.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The file goes first because rmdir takes only an empty folder. Where a test wrote no file,
    // remove just returns an error.
    std::remove((dir_ + "/f.ini").c_str());
    rmdir(dir_.c_str());
  }

  void writeFile(const std::string& bytes) {
    std::string path = dir_ + "/f.ini";
    // The length written comes from size() and not from a terminator, so the NUL bytes of a UTF-16
    // text reach the file too.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

  CheckRun check(const std::string& bytes, const std::string& options = "") {
    writeFile(bytes);
    return runIn(options.empty() ? "f.ini" : options + " f.ini");
  }

  // The file written, then the checker run with exactly these arguments.
  CheckRun checkArgs(const std::string& bytes, const std::string& arguments) {
    writeFile(bytes);
    return runIn(arguments);
  }

  // CheckRun from the folder, so that messages name the file as given.
  CheckRun runIn(const std::string& argument) {
    // The macro must be a string literal, as it is joined to its neighbours at compile time. The
    // argument is left unquoted so that the shell splits it into words; one with a wildcard brings
    // its own quotes, as '/?' does.
    std::string command = "cd '" + dir_ + "' && '" KVARNEL_CHECK_PATH "'" + (argument.empty() ? "" : " " + argument);
    CheckRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) run.output.append(buffer, got);
    // The pipe has been read to its end by now: pclose waits for the child, and a child still
    // writing would meet a closed pipe.
    int status = pclose(pipe);
    // pclose returns a wait status, not the exit code; WEXITSTATUS is meaningful only where
    // WIFEXITED holds.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  std::string dir_;
};

std::string utf16le(const std::u16string& text) { return testbytes::utf16WithBom(text, false); }

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

std::string numbered(const char* prefix, int count, const char* suffix) {
  std::string out;
  for (int i = 0; i < count; ++i) out += prefix + std::to_string(i) + suffix;
  return out;
}

}  // namespace

// Columns start at 1 and count characters: in the weekDays line with an emoji, the emoji is column
// 10 although it takes four bytes, b is column 12, and the missing names are reported at 13, just
// past the end. A tab counts as one column and a byte-order mark as none. CR LF ends one line, and
// so does a lone CR.
TEST_F(CheckerProgram, NamesLineColumnAndReasonOfEveryFault) {
  struct Case {
    const char* note;
    std::string file;
    int exitCode;
    std::string message;  // the start of the line expected in the output
    std::string reason;   // words it must contain
  } cases[] = {
      {"keyword in the wrong case", "# c\n  Above 3\n", 2, "f.ini:2:3: error: ", "write \"above\""},
      {"unknown keyword", "bogus 1\n", 2, "f.ini:1:1: error: ", "unknown keyword \"bogus\""},
      {"no number", "# c\n\nabove = x\n", 2, "f.ini:3:9: error: ", "a number is expected"},
      {"too few names", "weekDays a;b;c\n", 2, "f.ini:1:15: error: ", "3 names where \"weekDays\" needs 7"},
      {"an empty name", "months a;b;;d;e;f;g;h;i;j;k;l\n", 2, "f.ini:1:12: error: ", "3rd name of the list is empty"},
      {"text after the names", "weekDays a;b;c;d;e;f;g;h\n", 2, "f.ini:1:24: error: ", "extra text after the 7 names"},
      {"row 1001", repeat("cline H\nnline\n", 1200), 2, "f.ini:2001:1: error: ", "clock row 1001"},
      {"font 101", numbered("font F", 101, "\n"), 2, "f.ini:101:1: error: ", "limit of 100 different fonts"},
      {"over-long statement", "# ok\nlline " + std::string(10234, 'a') + "\n", 2, "f.ini:2:1: error: ",
       "longer than 10239 bytes"},
      {"UTF-16 with a mark", utf16le(u"# c\r\n\tAbove 3\r\n"), 2, "f.ini:2:2: error: ", "write \"above\""},
      {"lone CR line ends", "# a\r\rbogus\r", 2, "f.ini:3:1: error: ", "unknown keyword"},
      {"columns count characters", "lline '\xF0\x9F\x98\x80'\nweekDays \xF0\x9F\x98\x80;b\n", 2, "f.ini:2:13: error: ",
       "2 names"},
      {"effect word in the wrong case", "fx Shadow\nlline H\n", 1, "f.ini:1:4: warning: ", "write \"shadow\""},
      {"comment on an fx line", "fx shadow # deep\n", 1, "f.ini:1:11: warning: ", "needs \";\" before it"},
      {"a time field inside a word", "cline HH:mm\nlline Time\n", 1, "f.ini:2:9: warning: ", "\"m\" in \"Time\""},
      {"comment after a list", "weekDays a;b;c;d;e;f;g # x\n", 1, "f.ini:1:24: warning: ", "part of the 7th name"},
      {"comment after a face", "font Arial # big; 9\n", 1, "f.ini:1:12: warning: ", "face name"},
      {"text after a number", "above 3px\n", 1, "f.ini:1:8: warning: ", "\"px\""},
      {"transparency out of range", "transparentCalendar 100\n", 1, "f.ini:1:21: warning: ", "1 to 99"},
      {"bytes that are no UTF-8 in a file marked UTF-8",
       "\xEF\xBB\xBFweekDays s\xF6n;m\xE5n;tis;ons;tor;fre;l\xF6r\ncline H\n", 1, "f.ini:1:11: warning: ",
       "not valid UTF-8"},
      {"no keyword", "3 above\n", 1, "f.ini:1:1: warning: ", "ignored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    CheckRun run = check(c.file);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    std::size_t at = run.output.find(c.message);
    // ASSERT, not EXPECT: the substr below would throw if at were npos.
    ASSERT_NE(at, std::string::npos) << run.output;
    // Cutting out the one line makes sure that the reason stands in the message itself and not in
    // text printed below it. If no newline follows, the count is huge and substr stops at the end.
    std::string line = run.output.substr(at, run.output.find('\n', at) - at);
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
  }
}

TEST_F(CheckerProgram, EveryRejectedLineIsReportedNotOnlyTheFirst) {
  CheckRun run = check("Above 1\nabove 2\nbelow x\nweekDays a\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("f.ini:1:1: error: "), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("f.ini:2:"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("f.ini:3:7: error: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("f.ini:4:11: error: "), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(" rows,"), std::string::npos) << "no summary with errors";
}

TEST_F(CheckerProgram, CleanFileGetsASummary) {
  CheckRun run = check("font Tahoma; 9\ncline 'now'\nnline\nlline 'x' ; 'rline' MM\n\nweekDays a;b;c;d;e;f;g\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("f.ini: 2 rows, 1 font\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("row 1: centre \"now\"\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("row 2: left \"x ; rline "), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
}

// The clock cuts a text at 4096 characters and all its texts at 16384: the
// checker names the first cut text and where the whole clock is cut.
TEST_F(CheckerProgram, TextsTheClockWouldCutAreNamed) {
  auto quoted = [](std::size_t length) { return "'" + std::string(length, 'x') + "'"; };
  const std::string longText = quoted(4095);
  struct Case {
    const char* what;
    std::string file;
    int exitCode;
    std::vector<std::string> found;
    std::vector<std::string> absent;
  } cases[] = {
      {"just short of the cut", "cline " + longText + "\n", 0, {}, {"warning"}},
      {"a text at the cut", "cline " + quoted(4096) + "\n", 1,
       {"f.ini: warning: row 1: the centre text is 4096 characters or longer"}, {"in all"}},
      {"fields reaching the cut", "rline " + repeat("dd'x'", 1366) + "\n", 1,
       {"f.ini: warning: row 1: the right text is 4096 characters or longer"}, {}},
      {"four whole texts fit", repeat("cline " + longText + "\nnline\n", 4), 0, {}, {"warning"}},
      {"the whole clock cut in row 3", repeat("lline " + longText + "\nrline " + longText + "\nnline\n", 3), 1,
       {"f.ini: warning: row 3: the clock's texts are longer than 16384 characters in all"},
       {"4096 characters or longer"}},
  };
  // dd'x' shows two digits and an x, so 1366 of them make 4098 characters, where 1365 would make
  // 4095. Four texts of 4095 are 16380 and fit within 16384. With two such texts a row, rows 1 and
  // 2 reach the same 16380 and the next text, in row 3, passes the limit.
  for (const Case& c : cases) {
    CheckRun run = check(c.file);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.output.substr(0, 400);
    for (const std::string& text : c.found) {
      EXPECT_NE(run.output.find(text), std::string::npos) << c.what << "\n" << run.output.substr(0, 400);
    }
    for (const std::string& text : c.absent) {
      EXPECT_EQ(run.output.find(text), std::string::npos) << c.what << "\n" << run.output.substr(0, 400);
    }
  }
}

TEST_F(CheckerProgram, MissingFile) {
  // runIn alone writes nothing, so the folder is empty and the default name is missing as well.
  // Code 3 keeps this apart from 2, given for faults in the file or the arguments.
  CheckRun run = runIn("none.ini");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.output.find("none.ini: error:"), std::string::npos) << run.output;
  // Without an argument it looks for Kvarnel.ini.
  run = runIn("");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.output.find("Kvarnel.ini: error:"), std::string::npos) << run.output;
}

// The table of cases, output compared whole: message lines, source lines,
// carets, notes and the row preview.
TEST_F(CheckerProgram, EveryCaseOfTheTablePrintsItsExpectedOutput) {
  std::FILE* table = std::fopen(KVARNEL_CHECK_CASES, "rb");
  ASSERT_NE(table, nullptr) << KVARNEL_CHECK_CASES;
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof(buffer), table)) > 0;) text.append(buffer, got);
  std::fclose(table);
  std::vector<checkcases::Case> cases = checkcases::parseCases(text);
  ASSERT_GE(cases.size(), 40u);
  for (const checkcases::Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckRun run = checkArgs(c.file, checkcases::caseOptions(c) + " " + c.args + " " + c.target);
    EXPECT_EQ(run.exitCode, checkcases::expectedExitCode(c, "kvarnel-check"));
    EXPECT_EQ(run.output, checkcases::expectedOutput(c, "kvarnel-check"));
  }
}

TEST_F(CheckerProgram, OptionsUsageAndTheirErrors) {
  struct Case {
    const char* arguments;
    int exitCode;
    std::string start;  // of the output
    std::string also;   // further text it holds
  } cases[] = {
      {"--help", 0, "usage: kvarnel-check [--brief] [--at YYYY-MM-DDTHH:MM:SS] [--no-measure] [--ansi-codepage N] [FILE]\n",
       "Exit code: 0 clean"},
      {"-h", 0, "usage: kvarnel-check ", "--brief"},
      {"'/?'", 0, "usage: kvarnel-check ", "--at T"},
      {"--breif f.ini", 2, "kvarnel-check: error: unknown option \"--breif\"\nkvarnel-check: note: did you mean \"--brief\"?\n",
       "usage: kvarnel-check "},
      {"-x", 2, "kvarnel-check: error: unknown option \"-x\"\nusage: ", ""},
      {"a.ini b.ini", 2, "kvarnel-check: error: one file at a time: \"b.ini\" after \"a.ini\"\nusage: ", ""},
      {"--at 2026-02-29T10:00:00 f.ini", 2,
       "kvarnel-check: error: --at needs a moment as YYYY-MM-DDTHH:MM:SS, not \"2026-02-29T10:00:00\"\n", "usage: "},
      {"--at", 2, "kvarnel-check: error: --at needs a moment", ""},
      {"--at=2028-02-29T00:00:00 f.ini", 0, "f.ini: 1 row, 0 fonts\n  row 1: centre \"Tuesday 29.02.2028\"\n", ""},
      {"--at 2026-01-04T07:08:09 -- f.ini", 0, "f.ini: 1 row, 0 fonts\n  row 1: centre \"Sunday 04.01.2026\"\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    CheckRun run = checkArgs("cline dddd dd.MM.yyyy\n", c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_EQ(run.output.rfind(c.start, 0), 0u) << run.output;
    EXPECT_NE(run.output.find(c.also), std::string::npos) << run.output;
  }
}

// A file of a million faulty lines: the report stays at 100 messages and a
// count, and nothing of the file's bulk is held (the 32-bit build once ran
// out of memory on such a file).
TEST_F(CheckerProgram, AHugeFaultyFileGivesABoundedReport) {
  CheckRun run = check(repeat("bogus line\n", 1000000));
  EXPECT_EQ(run.exitCode, 2);
  // For 100 messages this leaves about 200 bytes each, whatever is printed beneath them included;
  // the input is 11 million bytes.
  EXPECT_LT(run.output.size(), 20000u);
  EXPECT_NE(run.output.find("f.ini:100:1: error: unknown keyword \"bogus\"\n"), std::string::npos);
  EXPECT_EQ(run.output.find("f.ini:101:"), std::string::npos);
  EXPECT_NE(run.output.find("\nf.ini: note: 999900 more messages are not shown\n"), std::string::npos) << run.output;
}
// The verdict on the whole file is no line's message: the limit never hides
// it, even after a hundred warnings about lines that say nothing.
TEST_F(CheckerProgram, TheFilesVerdictShowsPastTheMessageLimit) {
  // Each line holds one no-break space, C2 A0 in UTF-8, and 150 warnings pass the limit of 100.
  CheckRun run = check(repeat("\xC2\xA0\n", 150));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("f.ini: warning: nothing to import; Kvarnel keeps its last settings\n"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("more messages are not shown"), std::string::npos) << run.output;
}
// Files the import leaves alone or stores without rows, and files Notepad
// saved as "ANSI": what the checker says of each.
TEST_F(CheckerProgram, NothingToImportNoRowsAndAnsiFiles) {
  struct Case {
    const char* note;
    std::string file;
    std::string options;
    int exitCode;
    std::vector<std::string> lines;  // each must be in the output
  } cases[] = {
      {"0 bytes", "", "", 1, {"f.ini: warning: nothing to import; Kvarnel keeps its last settings\n"}},
      {"only a UTF-8 byte-order mark", "\xEF\xBB\xBF", "", 1, {"f.ini: warning: nothing to import"}},
      {"only a UTF-16 byte-order mark", "\xFF\xFE", "", 1, {"f.ini: warning: nothing to import"}},
      {"blanks and comments", "\n  \n# a\r\n ; b\n", "", 1, {"f.ini: warning: nothing to import"}},
      {"settings but no rows", "above 3\nweekMo\n", "", 1,
       {"f.ini: warning: no clock rows; the clock shows its default row (H:mm)\n", "f.ini: 0 rows, 0 fonts\n"}},
      {"ANSI in code page 1252 by default", "cline 'M\xE4rz'\n", "", 0,
       {"f.ini: note: read as ANSI, code page 1252\n", "row 1: centre \"M\xC3\xA4rz\"\n"}},
      {"ANSI in a code page given", "cline '\xCC\xE0\xE9'\n", "--ansi-codepage 1251", 0,
       {"f.ini: note: read as ANSI, code page 1251\n", "row 1: centre \"\xD0\x9C\xD0\xB0\xD0\xB9\"\n"}},
      {"valid UTF-8 is no ANSI", "cline 'M\xC3\xA4rz'\n", "--ansi-codepage 1251", 0,
       {"row 1: centre \"M\xC3\xA4rz\"\n"}},
  };
  // E4 is a letter of code page 1252 and comes out as C3 A4 because the checker prints UTF-8; CC
  // E0 E9 in code page 1251 become three Cyrillic letters of two bytes each. Valid UTF-8 is read
  // as such even when a code page is given. A note alone leaves the exit code at 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    CheckRun run = check(c.file, c.options);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    for (const std::string& line : c.lines) EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
    // In this table only the UTF-8 case has the byte C3 in its input, so the condition picks out
    // that case.
    if (c.file.find('\xC3') != std::string::npos) {
      EXPECT_EQ(run.output.find("note: read as ANSI"), std::string::npos) << run.output;
    }
  }
}

// Counts in the report's words: one of a thing is no plural.
TEST_F(CheckerProgram, CountsOfOneAreSingular) {
  struct Case {
    const char* note;
    std::string file;
    std::string line;  // in the output
    std::string absent;
  } cases[] = {
      {"one message past the limit", repeat("bogus\n", 101), "\nf.ini: note: 1 more message is not shown\n",
       "messages are"},
      {"two messages past the limit", repeat("bogus\n", 102), "\nf.ini: note: 2 more messages are not shown\n",
       "message is"},
      {"one row past the first past the limit", repeat("cline H\nnline\n", 1002),
       "\nf.ini: note: 1 further row past the limit (row 1002) is not reported on its own\n", "rows past"},
      {"a list of one name", "weekDays Mo,Tu\n", "the list has 1 name where \"weekDays\" needs 7", "1 names"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    CheckRun run = check(c.file, "--brief");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output.substr(run.output.size() > 300 ? run.output.size() - 300 : 0);
    EXPECT_EQ(run.output.find(c.absent), std::string::npos);
  }
}

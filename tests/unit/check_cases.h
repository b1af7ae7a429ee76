// The checker's table of cases (tests/unit/check_cases.txt): a settings
// file's text and the checker's whole expected output and exit code. Read
// by the native test of kvarnel-check and by the end-to-end test of
// KvarnelCheck.exe under Wine, so that both are held to the same output.
// Portable.
//
// The table's form:
//   === NAME                 a case
//   args: --brief            (optional) options before the file name
//   name: .                  (optional) the name the checker is given in
//                            place of f.ini (the file is still written)
//   measure: yes             (optional) without --no-measure: the clock's
//                            height and the installed faces are looked at
//                            as the user's run does
//   encoding: utf16le        (optional) utf16le or utf16be, with a mark
//   ...file lines...         each ends with "\n" unless it ends with \c;
//                            \t \r \\ \xHH (a byte) \u{HEX} (a character)
//   @repeat N TEXT           TEXT N times ({i} is 0 to N-1), then "\n"
//   --- exit N               or "--- exit N windows M" where the Windows
//                            checker's differs (what the system has)
//   ...expected output...    verbatim, the file named f.ini; blank lines
//                            at its end separate cases; {program} is the
//                            checker's own name (kvarnel-check or
//                            KvarnelCheck.exe), as its usage says it; a
//                            line that starts "@native " or "@windows " is
//                            printed by that checker only
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/unit/utf16_bytes.h"

namespace checkcases {

struct Case {
  std::string name;
  std::string args;
  std::string target = "f.ini";  // what the checker is given
  std::string encoding;
  std::string file;  // the bytes
  bool measure = false;
  int exitCode = -1;
  int windowsExitCode = -1;
  std::string expected;
};

inline void appendUtf8(std::string& out, unsigned long c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// One file line's escapes; `newline` is cleared by a final \c.
inline std::string unescape(const std::string& line, bool& newline) {
  std::string out;
  newline = true;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 >= line.size()) {
      out += line[i];
      continue;
    }
    char e = line[++i];
    if (e == 't') {
      out += '\t';
    } else if (e == 'r') {
      out += '\r';
    } else if (e == 'n') {
      out += '\n';
    } else if (e == 'c' && i + 1 == line.size()) {
      newline = false;
    } else if (e == 'x' && i + 2 < line.size()) {
      out += static_cast<char>(std::strtoul(line.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else if (e == 'u' && i + 1 < line.size() && line[i + 1] == '{') {
      std::size_t close = line.find('}', i);
      appendUtf8(out, std::strtoul(line.substr(i + 2, close - i - 2).c_str(), nullptr, 16));
      i = close;
    } else {
      out += e;  // \\ and anything else: the character itself
    }
  }
  return out;
}

// UTF-8 (as the table writes it) to UTF-16 with a byte-order mark.
inline std::string asUtf16(const std::string& utf8, bool bigEndian) {
  std::u16string units;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    unsigned long c = lead;
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (more > 0) c = lead & (0x3F >> more);
    ++i;
    for (int k = 0; k < more && i < utf8.size(); ++k, ++i) c = (c << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    if (c >= 0x10000) {
      c -= 0x10000;
      units += static_cast<char16_t>(0xD800 + (c >> 10));
      units += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      units += static_cast<char16_t>(c);
    }
  }
  return testbytes::utf16WithBom(units, bigEndian);
}

inline std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

inline std::vector<Case> parseCases(const std::string& table) {
  std::vector<Case> cases;
  enum { Outside, File, Expected } part = Outside;
  std::size_t pos = 0;
  while (pos < table.size()) {
    std::size_t end = table.find('\n', pos);
    if (end == std::string::npos) end = table.size();
    std::string line = table.substr(pos, end - pos);
    pos = end + 1;
    if (line.rfind("=== ", 0) == 0) {
      cases.emplace_back();
      cases.back().name = line.substr(4);
      part = File;
      continue;
    }
    if (part == Outside) continue;
    Case& c = cases.back();
    if (part == File) {
      if (line.rfind("--- exit ", 0) == 0) {
        c.exitCode = std::atoi(line.c_str() + 9);
        std::size_t windows = line.find(" windows ");
        c.windowsExitCode = windows == std::string::npos ? c.exitCode : std::atoi(line.c_str() + windows + 9);
        if (c.encoding == "utf16le" || c.encoding == "utf16be") c.file = asUtf16(c.file, c.encoding == "utf16be");
        part = Expected;
      } else if (c.file.empty() && line.rfind("args: ", 0) == 0) {
        c.args = line.substr(6);
      } else if (c.file.empty() && line == "measure: yes") {
        c.measure = true;
      } else if (c.file.empty() && line.rfind("name: ", 0) == 0) {
        c.target = line.substr(6);
      } else if (c.file.empty() && line.rfind("encoding: ", 0) == 0) {
        c.encoding = line.substr(10);
      } else if (line.rfind("@repeat ", 0) == 0) {
        char* rest = nullptr;
        long times = std::strtol(line.c_str() + 8, &rest, 10);
        bool newline = true;
        std::string piece = unescape(std::string(rest + 1), newline);
        for (long i = 0; i < times; ++i) c.file += replaceAll(piece, "{i}", std::to_string(i));
        if (newline) c.file += '\n';
      } else {
        bool newline = true;
        c.file += unescape(line, newline);
        if (newline) c.file += '\n';
      }
    } else {
      c.expected += line + "\n";
    }
  }
  // Blank lines between cases are no part of the output, which never ends
  // with an empty line.
  for (Case& c : cases) {
    while (c.expected.size() >= 2 && c.expected.compare(c.expected.size() - 2, 2, "\n\n") == 0) c.expected.pop_back();
    if (c.expected == "\n") c.expected.clear();  // a case that prints nothing
  }
  return cases;
}

inline bool isWindowsChecker(const std::string& program) { return program == "KvarnelCheck.exe"; }

// The case's expected output from the checker called `program`.
inline std::string expectedOutput(const Case& c, const std::string& program) {
  const std::string own = isWindowsChecker(program) ? "@windows " : "@native ";
  const std::string other = isWindowsChecker(program) ? "@native " : "@windows ";
  std::string out;
  for (std::size_t pos = 0; pos < c.expected.size();) {
    std::size_t end = c.expected.find('\n', pos);
    end = end == std::string::npos ? c.expected.size() : end + 1;
    std::string line = c.expected.substr(pos, end - pos);
    pos = end;
    if (line.rfind(other, 0) == 0) continue;
    if (line.rfind(own, 0) == 0) line.erase(0, own.size());
    out += line;
  }
  return replaceAll(out, "{program}", program);
}

inline int expectedExitCode(const Case& c, const std::string& program) {
  return isWindowsChecker(program) ? c.windowsExitCode : c.exitCode;
}

// The moment every case's row preview shows (the widest day and month
// names), and, unless the case asks for it, no look at what the system has
// (the clock's height, the installed faces): the options every case runs
// with before its own.
inline std::string caseOptions(const Case& c) {
  return c.measure ? "--at 2026-09-30T23:59:59" : "--no-measure --at 2026-09-30T23:59:59";
}

}  // namespace checkcases

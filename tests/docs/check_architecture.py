#!/usr/bin/env python3
"""docs/architecture.md against the code it describes.

- Every number it gives a name of shared/protocol.h (a row "| `NAME` | 0x401 |"
  of the message table, or "`NAME` (7777)" in the text) is that constant's
  value, and every MSG_ constant of protocol.h has a row in the message table.
- The table under "Which tests guard what" names every test the test command
  runs (each ctest test of the built trees, each fuzzer; a program run in
  shards, NAME_1 to NAME_n, as NAME), and names no test program that is not
  run.

    check_architecture.py ROOT TESTS_FILE
TESTS_FILE holds the test command's tests, one name a line. Prints what to
change for each fault and exits 1 when there is one.
"""
import os
import re
import sys

TESTS_HEADING = "## Which tests guard what"
MESSAGES_HEADING = "## The message protocol"
CONSTANT = re.compile(r"^\s*constexpr\s+unsigned\s+([A-Z_][A-Z0-9_]*)\s*=\s*([^;]+);")
# A name of a test program in the tests table: what the build names them.
TEST_NAME = re.compile(r"^[a-z0-9_]+_(tests|e2e|fuzz)(_[a-z0-9]+)?$")


def protocol_constants(path):
    values = {}
    with open(path, encoding="utf-8") as text:
        for line in text:
            match = CONSTANT.match(line)
            if not match:
                continue
            expression = re.sub(r"//.*", "", match.group(2)).strip()
            # Only numbers, names defined above, + and -: nothing else is evaluated.
            tokens = re.findall(r"0[xX][0-9a-fA-F]+|\d+|[A-Z_][A-Z0-9_]*|[+-]|\S", expression)
            total, sign, ok = 0, 1, True
            for token in tokens:
                if token in "+-":
                    sign = 1 if token == "+" else -1
                    continue
                if token in values:
                    number = values[token]
                elif re.fullmatch(r"0[xX][0-9a-fA-F]+|\d+", token):
                    number = int(token, 0)
                else:
                    ok = False
                    break
                total += sign * number
                sign = 1
            if ok:
                values[match.group(1)] = total
    return values


def section(lines, heading):
    """(first line number, lines) of the section under `heading`."""
    for start, line in enumerate(lines):
        if line.strip() == heading:
            end = start + 1
            while end < len(lines) and not lines[end].startswith("## "):
                end += 1
            return start + 1, lines[start + 1:end]
    return None, []


def check_numbers(doc, lines, constants, faults):
    first, messages = section(lines, MESSAGES_HEADING)
    if first is None:
        faults.append('%s: no section "%s"' % (doc, MESSAGES_HEADING))
        return
    rows = {}
    for offset, line in enumerate(messages):
        match = re.match(r"^\|\s*`([A-Z_][A-Z0-9_]*)`\s*\|\s*([^|]*)\|", line)
        if match:
            rows[match.group(1)] = (first + offset + 1, match.group(2).strip())
    for name, (number, cell) in sorted(rows.items()):
        given = re.fullmatch(r"0[xX][0-9a-fA-F]+|\d+", cell)
        if name in constants and given and int(cell, 0) != constants[name]:
            faults.append("%s:%d: `%s` is %s in shared/protocol.h, not %s: write %s"
                          % (doc, number, name, hex(constants[name]), cell, hex(constants[name])))
    for name, value in sorted(constants.items()):
        if name.startswith("MSG_") and name not in rows:
            faults.append('%s: the message table of "%s" has no row for `%s` (%s): add "| `%s` | %s | from → to | how '
                          '| what it means |"' % (doc, MESSAGES_HEADING[3:], name, hex(value), name, hex(value)))
    for number, line in enumerate(lines, 1):
        for match in re.finditer(r"`([A-Z_][A-Z0-9_]*)`\s*\((0[xX][0-9a-fA-F]+|\d+)[),]", line):
            name, cell = match.group(1), match.group(2)
            if name in constants and int(cell, 0) != constants[name]:
                faults.append("%s:%d: `%s` is %d in shared/protocol.h, not %s: write `%s` (%d)"
                              % (doc, number, name, constants[name], cell, name, constants[name]))


def check_tests(doc, lines, tests, faults):
    first, table = section(lines, TESTS_HEADING)
    if first is None:
        faults.append('%s: no section "%s"' % (doc, TESTS_HEADING))
        return
    # A program run in shards (<name>_1 to <name>_n) is named once, as <name>.
    programs = {re.sub(r"_[0-9]+$", "", name) for name in tests}
    named = set()
    for offset, line in enumerate(table):
        cells = line.split("|")
        if not line.startswith("|") or len(cells) < 4:
            continue
        for name in re.findall(r"`([^`]+)`", cells[2]):
            named.add(name)
            if TEST_NAME.match(name) and name not in tests and name not in programs:
                faults.append("%s:%d: `%s` is no test the test command runs: remove it, or name the test that "
                              "replaced it" % (doc, first + offset + 1, name))
    for name in sorted(t for t in tests - named if re.sub(r"_[0-9]+$", "", t) not in named):
        faults.append('%s: the test `%s` has no row in "%s": add `%s` to the row of what it guards, or add a row '
                      '"| what `%s` guards | `%s` |"' % (doc, name, TESTS_HEADING[3:], name, name, name))


def main():
    if len(sys.argv) != 3:
        print("usage: check_architecture.py ROOT TESTS_FILE", file=sys.stderr)
        return 2
    root, tests_file = sys.argv[1], sys.argv[2]
    doc = "docs/architecture.md"
    with open(os.path.join(root, doc), encoding="utf-8") as text:
        lines = text.read().split("\n")
    with open(tests_file, encoding="utf-8") as text:
        tests = {line.strip() for line in text if line.strip()}
    faults = []
    check_numbers(doc, lines, protocol_constants(os.path.join(root, "shared/protocol.h")), faults)
    check_tests(doc, lines, tests, faults)
    for fault in faults:
        print("docs: " + fault)
    if not faults:
        print("docs: %s has no fault: its numbers are the protocol's, its tests table names the %d tests run"
              % (doc, len(tests)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

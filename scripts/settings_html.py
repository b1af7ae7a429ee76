#!/usr/bin/env python3
"""Writes the settings reference of the zips, settings.html, from
docs/settings.md (python3-markdown, which scripts/setup.sh installs):

    settings_html.py docs/settings.md > settings.html

A web browser opens it on every Windows the zips are for, down to Internet
Explorer 6 on XP, offline: its pictures stay links to gallery/NAME.png
beside it, and every `examples/NAME` the text names becomes a link to that
file, which the zip holds. What is only for developers (between
"<!-- developers -->" and "<!-- /developers -->", and a table row that ends
in "<!-- developers row -->") is left out. A table of contents of its sections follows the first
paragraph. The output depends on the input alone, so that the zips stay
reproducible.
"""

import html
import re
import sys

import markdown
from markdown.extensions.toc import TocExtension

DEVELOPERS_ONLY = re.compile(r"<!-- developers -->.*?<!-- /developers -->", re.S)
# A table row can hold no such pair: a row for developers ends in this.
DEVELOPERS_ROW = re.compile(r"^.*<!-- developers row -->[ \t]*\n", re.M)
EXAMPLE_CODE = re.compile(r"<code>(examples/[A-Za-z0-9_.-]+\.ini)</code>")

# Plain CSS that Internet Explorer 6 understands as well as a current browser.
STYLE = """body { font-family: Tahoma, Verdana, sans-serif; font-size: 10pt; margin: 1em 2em; max-width: 52em; }
pre, code { font-family: Consolas, "Lucida Console", "Courier New", monospace; }
pre { background: #f4f4f4; border: 1px solid #ddd; padding: 0.5em; }
table { border-collapse: collapse; margin: 0.5em 0; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
th { background: #eee; }
img { margin: 0.3em 0.5em 0.3em 0; vertical-align: middle; }"""


def convert(text: str) -> str:
    text = DEVELOPERS_ROW.sub("", DEVELOPERS_ONLY.sub("", text))
    converter = markdown.Markdown(
        extensions=["tables", "fenced_code", TocExtension(toc_depth="2-3")], output_format="html")
    body = converter.convert(text)
    # The contents after the page's first paragraph, the one that says
    # what the page is about.
    first = body.find("</p>")
    if first >= 0:
        contents = f"\n<h2>Contents</h2>\n{converter.toc}"
        body = body[: first + 4] + contents + body[first + 4 :]
    body = EXAMPLE_CODE.sub(r'<a href="\1"><code>\1</code></a>', body)
    title_match = re.search(r"<h1[^>]*>(.*?)</h1>", body, re.S)
    title = re.sub(r"<[^>]+>", "", title_match.group(1)) if title_match else "Kvarnel"
    return (
        "<!DOCTYPE html>\n<html>\n<head>\n"
        '<meta http-equiv="Content-Type" content="text/html; charset=utf-8">\n'
        f"<title>{html.escape(html.unescape(title), quote=False)}</title>\n"
        f"<style>\n{STYLE}\n</style>\n</head>\n<body>\n{body}\n</body>\n</html>\n"
    )


def main() -> int:
    if len(sys.argv) != 2:
        print("usage: settings_html.py SETTINGS.md > settings.html", file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as source:
        text = source.read()
    if text.count("<!-- developers -->") != text.count("<!-- /developers -->"):
        print(f"settings_html: {sys.argv[1]}: a developers' part is not closed", file=sys.stderr)
        return 1
    sys.stdout.write(convert(text))
    return 0


if __name__ == "__main__":
    sys.exit(main())

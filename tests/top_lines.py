#!/usr/bin/env python3
"""--sort and --top on generated logs, in every format, against the
report of the same log in name order: each section's lines are the name
order's lines stably sorted by the figure (the most first, equal ones in
name order) and cut at N; in JSON a cut section's `rest` holds what was
cut, rest and rows add up to its totals, and every total stays that of
the whole log; the page's table ends in a row of the other names.

Usage: top_lines.py CALLSUM MAKE_LOG
"""

import json
import os
import re
import subprocess
import sys
import tempfile

TOP = 5
# The generated logs: many names, months 00 and 13, names that fold
# alike, calls not logged; and the long-kept real log.
LOGS = [["--varied", "8001", "300", "3"], ["--real", "8000", "13"]]
ORDERS = [("time", TOP), ("calls", TOP), ("name", TOP), ("time", None)]


def run(program, options, log, letter, folder):
    out = os.path.join(folder, "out")
    subprocess.run([program, "--all", *options, log, letter, out], stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, check=True, timeout=60)
    with open(out, "rb") as file:
        return file.read()


def seconds_of(total):
    """h:mm:ss as the report prints it, each part carrying the sign."""
    hours, minutes, seconds = (int(part) for part in total.split(b":"))
    return hours * 3600 + minutes * 60 + seconds


def hms(seconds):
    sign, left = (-1, -seconds) if seconds < 0 else (1, seconds)
    return "%d:%02d:%02d" % (sign * (left // 3600), sign * (left % 3600 // 60), sign * (left % 60))


def figure(order, calls, seconds):
    """The key a stable sort puts the most first by; none by name."""
    return {"time": -seconds, "calls": -calls, "name": 0}[order]


def ranked(lines, key, top):
    """The lines stably sorted by key, cut at top."""
    return sorted(lines, key=key)[:top]


# --- The text report and CSV: lists of lines, each section's lines sorted

def text_sections(report):
    """The report as a list of parts: a line that is no total line, or a
    list of the total lines of one section."""
    parts = []
    total_lines = None
    for line in report.split(b"\r\n"):
        if line.startswith(b"NAME ") and line.endswith(b"NOT LOGGED"):
            parts.append(line)
            total_lines = []
            parts.append(total_lines)
        elif total_lines is not None and line:
            total_lines.append(line)
        else:
            total_lines = None
            parts.append(line)
    return parts


def text_key(order):
    def key(line):
        calls, total, _ = line[46:].split()
        return figure(order, int(calls), seconds_of(total))
    return key


def expected_text(plain, order, top):
    lines = []
    for part in text_sections(plain):
        lines += ranked(part, text_key(order), top) if isinstance(part, list) else [part]
    return b"\r\n".join(lines)


def csv_key(order):
    def key(row):
        # The name may hold commas and quotes; the four figures come last.
        calls, seconds = row.rsplit(b",", 4)[1:3]
        return figure(order, int(calls), int(seconds))
    return key


def expected_csv(plain, order, top):
    rows = plain.split(b"\r\n")
    header, rows, end = rows[0], rows[1:-1], rows[-1]
    out = [header]
    section = []
    period = None
    for row in rows + [None]:
        this = None if row is None else row.split(b",", 2)[:2]
        if section and this != period:
            out += ranked(section, csv_key(order), top)
            section = []
        period = this
        if row is not None:
            section.append(row)
    return b"\r\n".join(out + [end])


# --- JSON and the page

FIGURES = ("calls", "seconds", "not_logged")


def sums(rows):
    return {key: sum(row[key] for row in rows) for key in FIGURES}


def json_problems(plain, got, order, top):
    problems = []
    plain, got = json.loads(plain), json.loads(got)
    if got["totals"] != plain["totals"]:
        problems.append("the document's totals changed")
    if got["selection"] != {**plain["selection"], "sort": order, "top": top}:
        problems.append("the selection is not the plain one with --sort and --top as given")
    if len(got["sections"]) != len(plain["sections"]):
        return problems + ["the sections changed"]
    for number, (before, after) in enumerate(zip(plain["sections"], got["sections"])):
        rows = sorted(before["rows"], key=lambda row: figure(order, row["calls"], row["seconds"]))
        shown, cut = rows[:top], rows[len(rows[:top]):]
        where = "section %d" % number
        if after["rows"] != shown:
            problems.append(where + ": the rows are not the sorted rows cut at %s" % top)
        if after["totals"] != before["totals"]:
            problems.append(where + ": the totals changed")
        if top is None:
            if "rest" in after:
                problems.append(where + ": a rest without --top")
            continue
        if list(after) != ["period", "year", "month", "rows", "rest", "totals"]:
            problems.append(where + ": members " + str(list(after)))
        if after["rest"] != {"names": len(cut), **sums(cut)}:
            problems.append(where + ": the rest is not what was cut")
        together = sums(after["rows"] + [after["rest"]])
        if together != after["totals"]:
            problems.append(where + ": rows and rest add up to %s, not the totals" % together)
    return problems


SECTION = re.compile(rb"<section>(.*?)</section>", re.S)
ROW = re.compile(rb"<tr><td>.*?</tr>")


def page_rows(page):
    return [ROW.findall(section) for section in SECTION.findall(page)]


def rest_row(cut):
    figures = sums(cut)
    return ('<tr><th scope="row">%d other name%s</th><td>%d</td><td>%s</td><td>%d</td></tr>' % (
        len(cut), "" if len(cut) == 1 else "s", figures["calls"], hms(figures["seconds"]),
        figures["not_logged"])).encode("utf-8")


def html_problems(plain_page, plain_json, page, order, top):
    sections = json.loads(plain_json)["sections"]
    wanted = []
    for rows, section in zip(page_rows(plain_page), sections):
        pairs = sorted(zip(rows, section["rows"]),
                       key=lambda pair: figure(order, pair[1]["calls"], pair[1]["seconds"]))
        shown = [row for row, _ in pairs[:top]]
        cut = [figures for _, figures in pairs[len(shown):]]
        wanted.append(shown + ([rest_row(cut)] if cut else []))
    got = [ROW.findall(section) + re.findall(rb'<tr><th scope="row">\d+ other names?</th>.*?</tr>',
                                             section) for section in SECTION.findall(page)]
    return [] if got == wanted else ["the tables' rows are not the sorted rows cut at %s" % top]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("\n\n")[-1])
    program, make_log = (os.path.abspath(argument) for argument in sys.argv[1:])
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        log = os.path.join(folder, "calls.log")
        for generator in LOGS:
            subprocess.run([make_log, *generator, log], check=True, stdout=subprocess.DEVNULL,
                           timeout=60)
            for letter in "CYM":
                plain = {fmt: run(program, [fmt] if fmt else [], log, letter, folder)
                         for fmt in ("", "--csv", "--json", "--html")}
                for order, top in ORDERS:
                    options = ["--sort", order] + (["--top", str(top)] if top else [])
                    got = {fmt: run(program, options + ([fmt] if fmt else []), log, letter, folder)
                           for fmt in plain}
                    problems = []
                    if got[""] != expected_text(plain[""], order, top):
                        problems.append("the text report differs")
                    if got["--csv"] != expected_csv(plain["--csv"], order, top):
                        problems.append("the CSV differs")
                    problems += json_problems(plain["--json"], got["--json"], order, top)
                    problems += html_problems(plain["--html"], plain["--json"], got["--html"],
                                              order, top)
                    title = "%s %s %s" % (" ".join(generator), letter, " ".join(options))
                    print(("FAIL " if problems else "ok   ") + title)
                    for problem in problems:
                        print("    " + problem)
                    failed += bool(problems)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The JSON and HTML reports of every golden log and of the example, for
each summary type, against the CSV report of the same run.

json: the document read back by Python's json and by jq gives the CSV's
      rows, its sections in the report's order, its members in their
      order, and totals that add up.
html: the page passes tidy, loads in headless Chromium without a console
      error, and the rows it shows are the CSV's.

The text of the log is code page 437: a name of the CSV (its bytes as
they stand) is read through Python's own table of the code page.

Usage: formats_test.py json|html CALLSUM
Exit status 77 (skipped) when a program the check needs is missing.
"""

import csv
import glob
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile

TESTS = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(TESTS)
# CI has every tool installed: there a missing one fails the check.
SKIPPED = 1 if os.environ.get("CALLSUM_REQUIRE_ALL_CHECKS") else 77
KINDS = {"C": "combined", "Y": "year", "M": "month"}


def logs():
    return sorted(glob.glob(os.path.join(TESTS, "golden", "*.FON"))) + [
        os.path.join(SOURCE, "examples", "TELVANE.FON")]


def report(program, option, log, letter, folder):
    """The report's bytes, written to a file as a user would."""
    out = os.path.join(folder, "out")
    subprocess.run([program, option, log, letter, out], stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, check=True, timeout=60)
    with open(out, "rb") as file:
        return file.read()


def unguarded(field):
    return field[1:] if field.startswith("'") else field


def csv_rows(data):
    """The CSV's rows after its header: (year, month, name, calls,
    seconds, total, not_logged), the texts decoded as the code page."""
    rows = list(csv.reader(io.StringIO(data.decode("latin-1"), newline="")))
    assert rows[0] == ["year", "month", "name", "calls", "seconds", "total", "not_logged"], rows[0]
    text = lambda field: unguarded(field).encode("latin-1").decode("cp437")
    return [(text(year), text(month), text(name), int(calls), int(seconds), unguarded(total),
             int(not_logged)) for year, month, name, calls, seconds, total, not_logged in rows[1:]]


def sections_of(rows):
    """The rows grouped as the report's sections: a new one where the
    period changes."""
    sections = []
    for row in rows:
        if not sections or sections[-1][0] != row[:2]:
            sections.append((row[:2], []))
        sections[-1][1].append(row)
    return sections


def expect(problems, what, got, wanted):
    if got != wanted:
        problems.append("%s: %r, not %r" % (what, got, wanted))


# --- JSON

def ordered(pairs):
    return {"keys": [key for key, _ in pairs], **dict(pairs)}


def sums(rows):
    return {"calls": sum(r[3] for r in rows), "seconds": sum(r[4] for r in rows),
            "not_logged": sum(r[6] for r in rows)}


def totals_of(document):
    return {key: document[key] for key in ("calls", "seconds", "not_logged")}


def json_problems(data, rows, letter, span):
    problems = []
    if not data.endswith(b"}\n") or b"\r" in data:
        problems.append("the document does not end in one line feed, or holds a CR")
    document = json.loads(data.decode("utf-8"), object_pairs_hook=ordered)
    expect(problems, "members", document["keys"],
           ["summary", "first_date", "last_date", "sections", "totals"])
    expect(problems, "summary", document["summary"], KINDS[letter])
    expect(problems, "dates", (document["first_date"], document["last_date"]), span)
    wanted = sections_of(rows)
    expect(problems, "sections", len(document["sections"]), len(wanted))
    for number, (section, (period, section_rows)) in enumerate(zip(document["sections"], wanted)):
        where = "section %d" % number
        expect(problems, where + " members", section["keys"], ["year", "month", "rows", "totals"])
        expect(problems, where + " period", (section["year"], section["month"]),
               (period[0] or None if letter == "C" else period[0], period[1] or None))
        for row in section["rows"]:
            expect(problems, where + " row members", row["keys"],
                   ["name", "calls", "seconds", "total", "not_logged"])
        got = [(period[0], period[1], r["name"], r["calls"], r["seconds"], r["total"],
                r["not_logged"]) for r in section["rows"]]
        expect(problems, where + " rows", got, section_rows)
        expect(problems, where + " totals members", section["totals"]["keys"],
               ["calls", "seconds", "not_logged"])
        expect(problems, where + " totals", totals_of(section["totals"]), sums(section_rows))
    expect(problems, "totals", totals_of(document["totals"]), sums(rows))
    return problems


JQ_ROWS = ('.sections[] as $s | $s.rows[] | [$s.year // "", $s.month // "", .name, .calls,'
           ' .seconds, .total, .not_logged]')
JQ_TOTALS = ('[.totals == ([.sections[].totals] | {calls: (map(.calls) | add // 0), seconds:'
             ' (map(.seconds) | add // 0), not_logged: (map(.not_logged) | add // 0)}),'
             ' (.sections | all(.totals.calls == ([.rows[].calls] | add // 0)))]')


def jq_problems(path, rows):
    """What jq reads differently from the CSV."""
    problems = []
    lines = subprocess.run(["jq", "-c", JQ_ROWS, path], stdout=subprocess.PIPE, check=True,
                           timeout=60).stdout.decode("utf-8").splitlines()
    expect(problems, "jq rows", [tuple(json.loads(line)) for line in lines], rows)
    checks = subprocess.run(["jq", "-c", JQ_TOTALS, path], stdout=subprocess.PIPE, check=True,
                            timeout=60).stdout
    expect(problems, "jq totals add up", json.loads(checks), [True, True])
    return problems


def combined_span(log):
    """The dates of the Combined text report's heading, or empty ones."""
    with open(log[:-len(".FON")] + ".C.txt", "rb") as file:
        for line in file.read().decode("latin-1").split("\r\n"):
            if line.startswith("Summary of Telvane call log from "):
                dates = line.split()
                return (dates[-3], dates[-1])
    return ("", "")


def check_json(program):
    if shutil.which("jq") is None:
        print("SKIP: jq is not installed (Debian: jq)")
        return SKIPPED
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for log in logs():
            for letter in KINDS:
                rows = csv_rows(report(program, "--csv", log, letter, folder))
                data = report(program, "--json", log, letter, folder)
                problems = json_problems(data, rows, letter, combined_span(log))
                problems += jq_problems(os.path.join(folder, "out"), rows)
                failed += report_problems(log, letter, problems)
    return 1 if failed else 0


# --- HTML

def shown(text):
    """A text of the log as the page shows it: a tab as a blank, any other
    control character as the replacement character."""
    return "".join(" " if c == "\t" else "\ufffd" if ord(c) < 32 or ord(c) == 127 else c
                   for c in text)


PAGE_ROWS = """
return Array.from(document.querySelectorAll('section')).map(section => ({
  heading: section.querySelector('h2').textContent,
  rows: Array.from(section.querySelectorAll('tbody tr')).map(
      tr => Array.from(tr.cells).map(cell => cell.textContent))}));
"""


def html_problems(driver, path, rows):
    problems = []
    tidy = subprocess.run(["tidy", "-q", "-e", path], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=60)
    if tidy.returncode != 0 or tidy.stdout:
        problems.append("tidy: " + tidy.stdout.decode("utf-8", "replace"))
    driver.get("file://" + path)
    errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
    expect(problems, "console errors", errors, [])
    sections = driver.execute_script(PAGE_ROWS)
    wanted = sections_of(rows)
    expect(problems, "sections", len(sections), len(wanted))
    for number, (section, (_, section_rows)) in enumerate(zip(sections, wanted)):
        got = [(name, int(calls), total, int(not_logged))
               for name, calls, total, not_logged in section["rows"]]
        expect(problems, "section %d (%s) rows" % (number, section["heading"]), got,
               [(shown(r[2]), r[3], r[5], r[6]) for r in section_rows])
    if not rows:
        text = driver.execute_script("return document.body.textContent")
        expect(problems, "says there are no entries", "no call entries" in text, True)
    return problems


def browser():
    """Headless Chromium driven by Selenium, its console's errors kept;
    None when either is missing."""
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        return None
    driver_path = shutil.which("chromedriver")
    if driver_path is None:
        return None
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(driver_path), options=options)


def check_html(program):
    if shutil.which("tidy") is None:
        print("SKIP: tidy is not installed (Debian: tidy)")
        return SKIPPED
    driver = browser()
    if driver is None:
        print("SKIP: Chromium, its driver or Selenium is missing"
              " (Debian: chromium, chromium-driver, python3-selenium)")
        return SKIPPED
    failed = 0
    try:
        with tempfile.TemporaryDirectory() as folder:
            page = os.path.join(folder, "page.html")
            for log in logs():
                for letter in KINDS:
                    rows = csv_rows(report(program, "--csv", log, letter, folder))
                    with open(page, "wb") as file:
                        file.write(report(program, "--html", log, letter, folder))
                    failed += report_problems(log, letter, html_problems(driver, page, rows))
    finally:
        driver.quit()
    return 1 if failed else 0


def report_problems(log, letter, problems):
    title = "%s %s" % (os.path.basename(log), letter)
    print(("FAIL " if problems else "ok   ") + title)
    for problem in problems:
        print("    " + problem)
    return 1 if problems else 0


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("json", "html"):
        sys.exit(__doc__.split("\n\n")[-2])
    check = check_json if sys.argv[1] == "json" else check_html
    sys.exit(check(os.path.abspath(sys.argv[2])))


if __name__ == "__main__":
    main()

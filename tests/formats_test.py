#!/usr/bin/env python3
"""The JSON and HTML reports of every golden log and of the example, for
each summary type, against the CSV report of the same run.

json: the document read back by Python's json and by jq gives the CSV's
      rows, its sections in the report's order, its members in their
      order, and totals that add up; a window's document counts the
      entries left out as the console does; and for the example and the
      generator's logs (with MAKE_LOG), each kind of summary gives the
      same sums by key, and the span of the real dates the check finds
      in the log itself.
html: the page passes tidy, loads in headless Chromium without a console
      error, and the rows it shows are the CSV's.
chart: the page's chart in a window 1280 pixels wide, against the tables
      of the same page: by month, a long-kept log of seven years, the golden
      log of odd dates (by year too), and pages
      of one, 400 and 2,600 sections (with undated ones too), and the
      combined page of the log's 300 names; printed to PDF (read back by
      pdftotext), one grand total and a chart within the page.

The text of the log is code page 437: a name of the CSV (its bytes as
they stand) is read through Python's own table of the code page.

Usage: formats_test.py json CALLSUM [MAKE_LOG] | html CALLSUM
       formats_test.py chart CALLSUM MAKE_LOG CHART_PAGE
Exit status 77 (skipped) when a program the check needs is missing.
"""

import collections
import csv
import datetime
import glob
import io
import json
import os
import re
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


def report(program, options, log, letter, folder):
    """The report's bytes, written to a file as a user would; `options`
    parted by blanks."""
    out = os.path.join(folder, "out")
    subprocess.run([program, *options.split(), log, letter, out], stdin=subprocess.DEVNULL,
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
    if got == wanted:
        return
    if isinstance(got, list) and isinstance(wanted, list) and len(got) + len(wanted) > 20:
        at = next((i for i, (a, b) in enumerate(zip(got, wanted)) if a != b),
                  min(len(got), len(wanted)))
        problems.append("%s: %d items, not %d; from item %d: %r, not %r" % (
            what, len(got), len(wanted), at, got[at:at + 3], wanted[at:at + 3]))
    else:
        problems.append("%s: %r, not %r" % (what, got, wanted))


# --- JSON

def ordered(pairs):
    return {"keys": [key for key, _ in pairs], **dict(pairs)}


def sums(rows):
    return {"calls": sum(r[3] for r in rows), "seconds": sum(r[4] for r in rows),
            "not_logged": sum(r[6] for r in rows)}


def totals_of(document):
    return {key: document[key] for key in ("calls", "seconds", "not_logged")}


def iso_period(letter, year, month):
    """A section's period as the JSON names it: "1987", "1987-10", or
    None where the year or month is not of two digits of a real month."""
    if letter == "C" or not year.isdigit():
        return None
    if letter == "Y":
        return year
    return year + "-" + month if month.isdigit() and 1 <= int(month) <= 12 else None


def folded(name):
    return "".join(c.upper() if "a" <= c <= "z" else c for c in name)


NO_SELECTION = {"keys": ["from", "to", "first_year", "match", "sort", "top"], "from": None,
                "to": None, "first_year": None, "match": [], "sort": None, "top": None}


def json_problems(data, rows, letter, span, selection=NO_SELECTION, unplaced=0):
    problems = []
    if not data.endswith(b"}\n") or b"\r" in data:
        problems.append("the document does not end in one line feed, or holds a CR")
    document = json.loads(data.decode("utf-8"), object_pairs_hook=ordered)
    expect(problems, "members", document["keys"],
           ["summary", "first_date", "last_date", "earliest", "latest", "unplaced", "selection",
            "sections", "totals"])
    expect(problems, "summary", document["summary"], KINDS[letter])
    expect(problems, "dates", (document["first_date"], document["last_date"]), span)
    expect(problems, "unplaced", document["unplaced"], unplaced)
    expect(problems, "selection", document["selection"], selection)
    wanted = sections_of(rows)
    expect(problems, "sections", len(document["sections"]), len(wanted))
    for number, (section, (period, section_rows)) in enumerate(zip(document["sections"], wanted)):
        where = "section %d" % number
        expect(problems, where + " members", section["keys"],
               ["period", "year", "month", "rows", "totals"])
        expect(problems, where + " period", section["period"], iso_period(letter, *period))
        expect(problems, where + " year and month", (section["year"], section["month"]),
               (period[0] or None if letter == "C" else period[0], period[1] or None))
        for row in section["rows"]:
            expect(problems, where + " row members", row["keys"],
                   ["name", "key", "calls", "seconds", "total", "not_logged"])
            expect(problems, where + " key", row["key"], folded(row["name"]))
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


def entry_dates(log):
    """The dates mm/dd/yy of the call entries of a log of plain lines: a
    line of at least 54 characters with its line feed, not the column
    heading, whose first '/' from index 46 on begins a date with the
    on-line time's ':' nine places further."""
    dates = []
    with open(log, "rb") as file:
        for line in file.read().replace(b"\r", b"").split(b"\n"):
            slash = line.find(b"/", 46)
            if (len(line) + 1 >= 54 and b"ONLINE  OFFLINE  ELAPSED" not in line and slash >= 0
                    and line[slash + 9:slash + 10] == b":"):
                dates.append(line[slash - 2:slash + 6].decode("latin-1"))
    return dates


def real_span(dates):
    """The earliest and latest real calendar dates of 19yy, or None."""
    real = []
    for date in dates:
        if re.fullmatch(r"[0-9]{2}/[0-9]{2}/[0-9]{2}", date):
            try:
                real.append(datetime.date(1900 + int(date[6:]), int(date[:2]), int(date[3:5])))
            except ValueError:
                pass
    return (min(real).isoformat(), max(real).isoformat()) if real else (None, None)


def sums_by_key(document):
    sums = collections.Counter()
    for section in document["sections"]:
        for row in section["rows"]:
            for figure in ("calls", "seconds", "not_logged"):
                sums[(row["key"], figure)] += row[figure]
    return sums


def span_problems(documents, log):
    """The JSON of every kind of summary of a log of plain lines: the rows
    summed by key are the same, and the span is that of its real dates."""
    problems = []
    combined = sums_by_key(documents["C"])
    for letter, document in documents.items():
        expect(problems, letter + " sums by key", sums_by_key(document), combined)
        expect(problems, letter + " span", (document["earliest"], document["latest"]),
               real_span(entry_dates(log)))
    return problems


def unplaced_problems(program, log, folder):
    """A window's JSON counts the entries left out as the console does."""
    problems = []
    out = os.path.join(folder, "out")
    for letter in KINDS:
        console = subprocess.run([program, "--json", "--from", "1987-11", log, letter, out],
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, check=True,
                                 timeout=60).stdout.decode("latin-1")
        told = re.search(r"\n([0-9]+) call entr(y was|ies were) left out: (its date|their dates)"
                         r" cannot be placed\.\n", console)
        with open(out, "rb") as file:
            document = json.loads(file.read())
        expect(problems, letter + " unplaced", document["unplaced"],
               int(told.group(1)) if told else 0)
        expect(problems, letter + " selection", document["selection"],
               {"from": "1987-11", "to": None, "first_year": None, "match": [], "sort": None,
                "top": None})
    return problems


def generated_logs(make_log, folder):
    """Logs of every call of the benchmarks' generator, past the limit."""
    made = []
    for calls, names, seed in ((8001, 300, 3), (100000, 300, 5)):
        log = os.path.join(folder, "generated-%d.log" % calls)
        subprocess.run([make_log, "--varied", str(calls), str(names), str(seed), log],
                       stdout=subprocess.DEVNULL, check=True, timeout=60)
        made.append(log)
    return made


def check_json(program, make_log=None):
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
            failed += report_problems(log, "window", unplaced_problems(program, log, folder))
        plain = [logs()[-1]] + (generated_logs(make_log, folder) if make_log else [])
        for log in plain:
            documents = {letter: json.loads(report(program, "--json --all", log, letter, folder))
                         for letter in KINDS}
            failed += report_problems(log, "by key", span_problems(documents, log))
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


def page_problems(driver, path):
    """What tidy finds in the page, and the console's errors as the
    browser loads it."""
    problems = []
    tidy = subprocess.run(["tidy", "-q", "-e", path], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=60)
    if tidy.returncode != 0 or tidy.stdout:
        problems.append("tidy: " + tidy.stdout.decode("utf-8", "replace"))
    driver.get("file://" + path)
    errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
    expect(problems, "console errors", errors, [])
    return problems


def html_problems(driver, path, rows):
    problems = page_problems(driver, path)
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


def browser(width=None):
    """Headless Chromium driven by Selenium, its console's errors kept,
    its window `width` pixels wide when given; None when either is
    missing."""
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
    if width:
        options.add_argument("--window-size=%d,900" % width)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(driver_path), options=options)


def checked_browser(tools, width=None):
    """The browser, as browser() starts it, when it and each of `tools`
    (a program and its Debian package) are installed; else None, having
    said what is missing."""
    missing = [package for program, package in tools if shutil.which(program) is None]
    if missing:
        print("SKIP: %s not installed (Debian: %s)" % (
            " or ".join(program for program, _ in tools), ", ".join(missing)))
        return None
    driver = browser(width)
    if driver is None:
        print("SKIP: Chromium, its driver or Selenium is missing"
              " (Debian: chromium, chromium-driver, python3-selenium)")
    return driver


def check_html(program):
    driver = checked_browser([("tidy", "tidy")])
    if driver is None:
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


# --- The chart

WINDOW = 1280
PERIODS = {"Y": "year", "M": "month", "D": "day", "W": "week", "Q": "quarter"}
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August",
          "September", "October", "November", "December"]


def seconds_of(total):
    """A total of the tables, h:mm:ss, each part of a negative one
    negative."""
    hours, minutes, seconds = (int(part) for part in total.split(":"))
    return 3600 * hours + 60 * minutes + seconds


def hours_text(seconds):
    """Hours with one decimal, half a tenth away from zero, and a comma
    before each three digits."""
    tenths = (abs(seconds) + 180) // 360
    return ("-" if seconds < 0 and tenths else "") + "{:,}.{}".format(tenths // 10, tenths % 10)


def heading_is_dated(heading):
    """Whether a heading names a year, a month of one or a day as a date
    does."""
    return re.fullmatch("((%s)( [1-9][0-9]?)?, )?19[0-9][0-9]" % "|".join(MONTHS),
                        heading) is not None


def marked_year(heading):
    """The year a dated section is marked by: a week's is the year of its
    Thursday, as ISO 8601 numbers it; any other's its heading's."""
    if not heading.startswith("the week of "):
        return heading[-4:]
    monday = datetime.datetime.strptime(heading[len("the week of "):], "%B %d, %Y").date()
    return str((monday + datetime.timedelta(days=3)).year)


def period_is_dated(year, month):
    """Whether the CSV's period, the log's characters, is a date: a year
    of two digits and a month of two, 1 to 12, when there is one."""
    return re.fullmatch("19[0-9][0-9]", year) is not None and (
        month == "" or re.fullmatch("[0-9][0-9]", month) is not None and 1 <= int(month) <= 12)


PAGE_CHART = """
const box = element => element.getBoundingClientRect();
const plot = document.querySelector('.plot');
const note = document.querySelector('.note');
return {
  caption: document.querySelector('figcaption').textContent,
  columns: Array.from(document.querySelectorAll('.columns rect')).map(rect => ({
      left: box(rect).left, width: box(rect).width, height: box(rect).height,
      title: rect.querySelector('title').textContent})),
  base: document.querySelector('.columns line.base') &&
      box(document.querySelector('.columns line.base')).top,
  years: Array.from(document.querySelectorAll('.columns text.year')).map(text => ({
      text: text.textContent, left: box(text).left})),
  headings: Array.from(document.querySelectorAll('.columns text.heading')).map(
      text => text.textContent),
  hours: Array.from(document.querySelectorAll('.hours text')).map(text => text.textContent),
  bars: Array.from(document.querySelectorAll('.bars text.label')).map(label => ({
      label: label.textContent,
      width: label.nextElementSibling.tagName == 'rect' ? box(label.nextElementSibling).width : 0,
      figure: label.parentNode.querySelector('text:not(.label)[y="' + label.getAttribute('y') +
          '"]').textContent})),
  others: Array.from(document.querySelectorAll('.others')).map(line => line.textContent),
  scrolls: plot ? plot.scrollWidth > plot.clientWidth + 1 : false,
  note: note ? note.offsetParent !== null : false,
  page_width: document.documentElement.scrollWidth,
};
"""


def period_problems(chart, sections, caption, dated_flags):
    """The columns of a chart by period against the sections' tables,
    each dated or not as `dated_flags` says."""
    problems = []
    expect(problems, "caption", chart["caption"], caption)
    totals = [(heading, sum(seconds_of(row[2]) for row in rows)) for heading, rows in sections]
    dated = [total for total, flag in zip(totals, dated_flags) if flag]
    undated = [total for total, flag in zip(totals, dated_flags) if not flag]
    wanted = [(heading, seconds) for heading, seconds in dated + undated if seconds > 0]
    columns = sorted(chart["columns"], key=lambda column: column["left"])
    expect(problems, "columns, left to right",
           [column["title"] for column in columns],
           ["%s: %s hours" % (heading, hours_text(seconds)) for heading, seconds in wanted])
    if problems or not columns:
        return problems
    if min(column["width"] for column in columns) < 1.9:
        problems.append("a column narrower than 1.9 pixels")
    tallest = max(range(len(wanted)), key=lambda i: wanted[i][1])
    scale = columns[tallest]["height"] / wanted[tallest][1]
    if any(abs(column["height"] - seconds * scale) > 0.6
           for column, (_, seconds) in zip(columns, wanted)):
        problems.append("the columns' heights are not their totals to one scale")
    lefts = [column["left"] for column in columns[:len(dated)]]
    steps = [after - before for before, after in zip(lefts, lefts[1:])]
    if steps and max(steps) - min(steps) > 0.6:
        problems.append("the dated columns are not evenly spaced: %r to %r" % (min(steps), max(steps)))
    if dated and undated and steps:
        gap = columns[len(dated)]["left"] - lefts[-1]
        if gap < 2.5 * steps[0]:
            problems.append("no gap before the undated columns: %r" % gap)
    expect(problems, "the undated ones labelled", chart["headings"],
           [heading for heading, _ in undated])
    first_of_year = {}
    for column, (heading, _) in zip(columns, dated):
        first_of_year.setdefault(marked_year(heading), column["left"])
    expect(problems, "years marked", [year["text"] for year in chart["years"]], list(first_of_year))
    for year in chart["years"]:
        if abs(year["left"] - first_of_year.get(year["text"], year["left"])) > 6:
            problems.append("%s is not marked where its first column stands" % year["text"])
    if len(chart["hours"]) < 3:
        problems.append("hours axis: %r" % chart["hours"])
    expect(problems, "says that it scrolls where it does", chart["note"], chart["scrolls"])
    if chart["page_width"] > WINDOW:
        problems.append("the page is %d pixels wide" % chart["page_width"])
    return problems


def leaders_problems(chart, sections):
    """The bars of a combined chart against its table."""
    problems = []
    [(_, rows)] = sections
    ranked = sorted(((name, seconds_of(total)) for name, _, total, _ in rows),
                    key=lambda row: -row[1])
    leaders, rest = ranked[:20], ranked[20:]
    expect(problems, "caption", chart["caption"],
           "Hours on line of the 20 names with the most" if rest else "Hours on line by name")
    expect(problems, "bars", [(bar["label"], bar["figure"]) for bar in chart["bars"]],
           [(name, hours_text(seconds)) for name, seconds in leaders])
    longest = max(seconds for _, seconds in leaders)
    for bar, (_, seconds) in zip(chart["bars"], leaders):
        if seconds > 0 and abs(bar["width"] / chart["bars"][0]["width"] - seconds / longest) > 0.01:
            problems.append("%s: a bar of %r pixels" % (bar["label"], bar["width"]))
    others = ["and %s other name%s: %s hours" % ("{:,}".format(len(rest)), "s" if len(rest) > 1 else "",
                                                hours_text(sum(seconds for _, seconds in rest)))]
    expect(problems, "the rest", chart["others"], others if rest else [])
    return problems


def printed_problems(driver, path, sections, years):
    """The page printed to PDF: the chart's `years` and every other word
    of the first page lie within it, and its text holds the grand total's
    time on line once more than the tables' rows and sections that have
    the same (once in all when there is one table), as its last line."""
    import base64
    from selenium.webdriver.common.print_page_options import PrintOptions
    pdf = path + ".pdf"
    with open(pdf, "wb") as file:
        options = PrintOptions()
        options.shrink_to_fit = False  # what is too wide is cut off, not made smaller
        file.write(base64.b64decode(driver.print_page(options)))
    problems = []
    words = subprocess.run(["pdftotext", "-f", "1", "-l", "1", "-bbox", pdf, "-"],
                           stdout=subprocess.PIPE, check=True, timeout=120).stdout.decode("utf-8")
    page = float(words.split('<page width="', 1)[1].split('"', 1)[0])
    beyond = [line for line in words.split("\n")
              if 'xMax="' in line and float(line.split('xMax="')[1].split('"')[0]) > page]
    expect(problems, "words past the page's edge", beyond, [])
    first_page = re.findall(r'>([^<]*)</word>', words)
    expect(problems, "the years printed", [year for year in years if year not in first_page], [])
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], stdout=subprocess.PIPE, check=True,
                          timeout=120).stdout.decode("utf-8")
    totals = [sum(seconds_of(row[2]) for row in rows) for _, rows in sections]
    grand_total = duration(sum(totals))
    same = sum(row[2] == grand_total for _, rows in sections for row in rows) + sum(
        duration(total) == grand_total for total in totals)
    expect(problems, "printed grand totals", text.count(" " + grand_total + " "),
           same + (1 if len(sections) > 1 else 0))
    if text.rstrip().rsplit("\n", 1)[-1].split().count(grand_total) != 1:
        problems.append("the grand total is not the last line printed")
    return problems


def duration(seconds):
    return "%d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


def chart_pages(program, make_log, chart_page, folder):
    """(name, page, letter, dated) of each page the check looks at:
    whether each section is dated, from the CSV of the same log, or None
    where the headings tell."""
    log = os.path.join(folder, "real.log")
    subprocess.run([make_log, "--real", "5000", "7", log], check=True, timeout=120)
    odd_dates = os.path.join(TESTS, "golden", "odd-dates.FON")
    for name, path, letter in [("the long-kept log", log, letter) for letter in "MCY"] + [
            ("odd-dates.FON", odd_dates, letter) for letter in "MY"]:
        periods = [period for period, _ in sections_of(csv_rows(report(
            program, "--all --csv", path, letter, folder)))]
        yield ("%s by %s" % (name, letter), report(program, "--all --html", path, letter, folder),
               letter, [period_is_dated(*period) for period in periods])
    # By week and quarter every section is dated: the reader leaves out
    # the entries that are not.
    for letter in "WQ":
        yield ("the long-kept log by %s" % letter,
               report(program, "--all --html", log, letter, folder), letter, True)
    for dated, undated in ((1, 0), (2600, 0), (2600, 3), (400, 2)):
        page = subprocess.run([chart_page, str(dated), str(undated)], stdout=subprocess.PIPE,
                              check=True, timeout=120).stdout
        yield "%d days and %d undated" % (dated, undated), page, "D", None


def check_chart(program, make_log, chart_page):
    driver = checked_browser([("tidy", "tidy"), ("pdftotext", "poppler-utils")], WINDOW)
    if driver is None:
        return SKIPPED
    failed = 0
    try:
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "page.html")
            for title, data, letter, dated in chart_pages(program, make_log, chart_page, folder):
                with open(path, "wb") as file:
                    file.write(data)
                problems = page_problems(driver, path)
                sections = [(section["heading"], section["rows"])
                            for section in driver.execute_script(PAGE_ROWS)]
                chart = driver.execute_script(PAGE_CHART)
                if letter == "C":
                    problems += leaders_problems(chart, sections)
                else:
                    caption = "Hours on line by " + PERIODS[letter]
                    if dated is None:
                        dated = [heading_is_dated(heading) for heading, _ in sections]
                    elif dated is True:
                        dated = [True] * len(sections)
                    problems += period_problems(chart, sections, caption, dated)
                if len(sections) < 2600:  # a wide chart is printed on the smaller page
                    problems += printed_problems(driver, path, sections,
                                                 [year["text"] for year in chart["years"]])
                failed += report_problems(title, "", problems)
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
    checks = {"json": (check_json, (1, 2)), "html": (check_html, (1,)),
              "chart": (check_chart, (3,))}
    if len(sys.argv) < 2 or sys.argv[1] not in checks or len(sys.argv) - 2 not in checks[sys.argv[1]][1]:
        sys.exit(__doc__.split("\n\n")[-2])
    check = checks[sys.argv[1]][0]
    sys.exit(check(*[os.path.abspath(argument) for argument in sys.argv[2:]]))


if __name__ == "__main__":
    main()

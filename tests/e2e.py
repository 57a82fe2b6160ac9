#!/usr/bin/env python3
"""End-to-end scenarios: the built program in a temporary folder.

One table of runs, each with its arguments, its answers piped in or its
keys typed at a pseudo-terminal (or a shell script that runs it), and
what must come of it: the console byte for byte, the exit status,
standard error, what is left in the pipe for the next command, the
report and every other file of the folder. The same table runs against the native program
and against callsum.exe under Wine, headless in a prefix of its own. The
console there ends its lines in CR LF, and a pseudo-terminal becomes a
Windows console whose screen is drawn with cursor control, so only the
status and the files of a typed run are compared on Wine. Natively, a
typed run also checks that the terminal is put into key mode before each
key is typed and gets its settings back at the end.

The dialogue's texts come from tests/dialogue_texts.h, the texts of the
other tests.

Usage: e2e.py PROGRAM            the native program
       e2e.py --wine CALLSUM_EXE callsum.exe under Wine
"""

import ast
import collections
import csv
import datetime
import dataclasses
import errno
import fcntl
import io
import json
import os
import platform
import re
import resource
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import traceback
from typing import Callable, Optional

TESTS = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(TESTS)
RUN_LIMIT_S = 60  # no single run may take longer


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def write_bytes(path, data):
    with open(path, "wb") as file:
        file.write(data)


# --- The dialogue's texts, as the C++ tests have them

LITERAL = r'"(?:[^"\\]|\\.)*"'


def dialogue_texts(path):
    """The string constants defined in the header, by name."""
    definitions = re.findall(r"inline const std::string (\w+) =\s*((?:%s\s*)+);" % LITERAL,
                             read_bytes(path).decode("ascii"))
    return {name: "".join(ast.literal_eval(part) for part in re.findall(LITERAL, literals))
            for name, literals in definitions}


TEXTS = dialogue_texts(os.path.join(TESTS, "dialogue_texts.h"))
GREETING, LOG_PROMPT, MENU, OUTPUT_PROMPT = (TEXTS[name] for name in
                                             ("GREETING", "LOG_PROMPT", "MENU", "OUTPUT_PROMPT"))
LOG_ARGUMENT, NOT_FOUND, TOO_LONG, PHASES = (TEXTS[name] for name in
                                             ("LOG_ARGUMENT", "NOT_FOUND", "TOO_LONG", "PHASES"))


def progress(report, warnings=""):
    """What follows the output name's line of a run that writes its report,
    with the console's warnings after "Reading ..."."""
    reading = "\nReading ...\n"
    assert PHASES.startswith(reading)
    return reading + warnings + PHASES[len(reading):] + "Writing " + report + "\n"


EARLY_YEARS = ("Years 00 to 79 were read as 1900 to 1979; --first-year 1980 reads them as"
               " 2000 to 2079.\n")


def given(log, letter, report):
    """The console of a run whose three arguments are all used, after the
    greeting, up to the output name's line end."""
    return LOG_ARGUMENT + log + MENU + letter + "\n" + OUTPUT_PROMPT + report + "\n"


def with_cr_lf(text):
    return text.replace("\n", "\r\n")


# --- Call logs and their reports

LOG_HEADING = ("NAME                          NUMBER           DATE     ONLINE   OFFLINE  ELAPSED"
               "\r\n")


def entry_line(name, number, date, online, offline, elapsed):
    """One call as the communications program logs it."""
    return (name.ljust(30) + number.ljust(16) + " " + date + " " + online + " " + offline + " " +
            elapsed + "\r\n")


def call_line(name_part, date, online, offline):
    """A call whose name part holds name and number as they stand."""
    return name_part.ljust(46) + " " + date + " " + online + " " + offline + " 00:00:00\r\n"


def dialogue_log():
    """Calls over two months of two years, one past midnight, one whose
    times were not logged, and its last line in file order not the latest
    date."""
    return (LOG_HEADING +
            entry_line("Alpha Books", "555-0101", "12/30/87", "10:00:00", "10:01:30", "00:01:30") +
            entry_line("Carl Dunn", "555-0199", "01/06/88", "  :  :  ", "  :  :  ", "  :  :  ") +
            entry_line("Carl Dunn", "555-0199", "01/05/88", "09:00:00", "09:00:05", "00:00:05") +
            entry_line("Alpha Books", "555-0101", "01/04/88", "23:59:00", "00:01:30", "00:02:30") +
            "Busy, no connection\r\n").encode("ascii")


def section_heading(period):
    return ("\r\nSummary of Telvane call log " + period + "\r\n\r\nNAME" + " " * 33 + "NUMBER" +
            " " * 5 + "CALLS" + " " * 6 + "TOTAL" + " " * 4 + "NOT LOGGED\r\n")


def total_line(name, number, calls, seconds, not_logged):
    on_line = "%3d:%02d:%02d" % (seconds // 3600, seconds % 3600 // 60, seconds % 60)
    return name.ljust(30) + number.ljust(16) + "  %5d   %s   %5d\r\n" % (calls, on_line, not_logged)


def dialogue_report(letter):
    """The report of dialogue_log() for each summary letter."""
    carl = total_line("Carl Dunn", "555-0199", 2, 5, 1)
    if letter == "C":
        text = (section_heading("from 12/30/87 to 01/04/88") +
                total_line("Alpha Books", "555-0101", 2, 240, 0) + carl)
    else:
        by_year = letter == "Y"
        text = (section_heading("for 1987" if by_year else "for December, 1987") +
                total_line("Alpha Books", "555-0101", 1, 90, 0) + "\r\n\r\n" +
                section_heading("for 1988" if by_year else "for January, 1988") +
                total_line("Alpha Books", "555-0101", 1, 150, 0) + carl)
    return text.encode("ascii")


# 6000 calls to Anna, each of 99:99:98 on line (time fields are checked
# for digits only), sum to more than 32 bits hold; 2000 calls to Bert of
# 30 seconds, 20 of them not logged. What follows the 8000th entry must
# change nothing: not the totals, not the last date.
ANNA_CALL = 99 * 3600 + 99 * 60 + 98
BERT_NOT_LOGGED = len(range(399, 8000, 400))  # the calls i % 400 == 399 below


def crowded_log():
    lines = [LOG_HEADING]
    for i in range(8000):
        date = "01/02/88" if i == 0 else "11/30/88" if i == 7999 else "06/15/88"
        if i % 4 != 3:
            lines.append(entry_line("Anna Berg", "555-2001", date, "00:00:00", "99:99:98",
                                    "04:40:38"))
        elif i % 400 == 399:
            lines.append(entry_line("Bert Lund", "555-2002", date, "08:00:  ", "08:00:30", " " * 8))
        else:
            lines.append(entry_line("Bert Lund", "555-2002", date, "08:00:00", "08:00:30",
                                    "00:00:30"))
    for i in range(37):
        if i % 10 == 0:
            lines.append("No carrier\r\n" + LOG_HEADING)
        lines.append(entry_line("Anna Berg" if i % 2 == 0 else "Zed Last", "555-2003", "12/31/88",
                                "10:00:00", "10:05:00", "00:05:00"))
    return "".join(lines).encode("ascii")


def crowded_report():
    assert 6000 * ANNA_CALL > 2**31 - 1, "Anna's total must need more than 32 bits"
    return (section_heading("from 01/02/88 to 11/30/88") +
            total_line("Anna Berg", "555-2001", 6000, 6000 * ANNA_CALL, 0) +
            total_line("Bert Lund", "555-2002", 2000, (2000 - BERT_NOT_LOGGED) * 30,
                       BERT_NOT_LOGGED)).encode("ascii")


# --- The table

NATIVE, WINE = "native", "wine"
BOTH = (NATIVE, WINE)


@dataclasses.dataclass
class Scenario:
    title: str
    arguments: list
    console: object                # everything the console shows, with LF line ends; or a
                                   # list of texts it shows in turn, without the greeting
    status: int = 0
    answers: Optional[bytes] = None  # piped to standard input; None: it is /dev/null
    keys: Optional[list] = None    # typed at a terminal instead, in steps: (the console
                                   # text shown since the step before, the keys typed then)
    reports: list = ()             # (name, bytes or None: any) of each file the run writes
    gone: tuple = ()               # names of the folder that the run removes
    setup: Optional[Callable] = None  # readies the folder (a Folder) beyond the usual files
    file_limit: Optional[int] = None  # no file may grow past it: a write beyond fails
    needs: Optional[Callable] = None  # why the scenario cannot run here, or None
    errors: str = ""               # standard error, with LF line ends
    rest: Optional[bytes] = None   # what the run must leave unread in the pipe
    report_on_output: Optional[bytes] = None  # standard output holds these bytes alone,
                                   # and the console is on standard error, before `errors`
    script: Optional[str] = None   # a shell script run instead, with the program as "$@"
    check: Optional[Callable] = None  # the problems of the folder (a Folder) after the run
    hosts: tuple = BOTH


def dialogue_report_as(name, letter):
    return (name, dialogue_report(letter))


# The longest names a prompt or an argument takes (79 characters), and
# one that is a character too long.
LONGEST_NAME = "n" * 75 + ".log"
LONGEST_REPORT = "r" * 75 + ".txt"
TOO_LONG_NAME = "n" * 76 + ".log"

LOG_LINE = LOG_PROMPT + "calls.log" + MENU
FROM_ARGUMENT = LOG_ARGUMENT + "calls.log" + MENU
TO_OUT = OUTPUT_PROMPT + "out.txt\n"


def settled(title, arguments, answers, shown, letter, report="out.txt", rest=None):
    """A run whose dialogue settles the log calls.log (or TELVANE.FON),
    the summary letter and the report, and writes it; with `rest`, what
    it must leave of the answers to the next reader."""
    return Scenario(title, arguments, GREETING + shown + progress(report), answers=answers,
                    reports=[dialogue_report_as(report, letter)], rest=rest)


DIALOGUE = [
    settled("all three arguments read no key", ["calls.log", "C", "out.txt"], None,
            FROM_ARGUMENT + "C\n" + TO_OUT, "C"),
    settled("a fourth argument changes nothing", ["calls.log", "m", "out.txt", "y"], None,
            FROM_ARGUMENT + "M\n" + TO_OUT, "M"),
    settled("a word chooses by its first letter", ["calls.log", "year", "out.txt"], None,
            FROM_ARGUMENT + "Y\n" + TO_OUT, "Y"),
    settled("three answer lines", [], b"calls.log\nm\nout.txt\n", LOG_LINE + "M\n" + TO_OUT, "M"),
    settled("CR LF answer lines", [], b"calls.log\r\ny\r\nout.txt\r\nrest\r\n",
            LOG_LINE + "Y\n" + TO_OUT, "Y", rest=b"rest\r\n"),
    settled("an empty menu line is Enter", [], b"calls.log\n\nout.txt\n", LOG_LINE + "C\n" + TO_OUT,
            "C"),
    settled("an empty CR LF menu line is Enter", [], b"calls.log\r\n\r\nout.txt\r\n",
            LOG_LINE + "C\n" + TO_OUT, "C"),
    settled("the rest of the menu line is dropped", [], b"calls.log\nyqzc\n\n",
            LOG_LINE + "Y\n" + OUTPUT_PROMPT + "LOG.ALL\n", "Y", "LOG.ALL"),
    settled("empty answers take the defaults", [], b"\n\n\n",
            LOG_PROMPT + "TELVANE.FON" + MENU + "C\n" + OUTPUT_PROMPT + "LOG.ALL\n", "C",
            "LOG.ALL"),
    settled("Backspace 127 and 8 in answer lines", [], b"calls.lox\x7fg\nc\nout.tx\x08xt\n",
            LOG_PROMPT + "calls.lox\b \bg" + MENU + "C\n" + OUTPUT_PROMPT + "out.tx\b \bxt\n", "C"),
    settled("a log argument of 79 characters is taken", [LONGEST_NAME, "c", "out.txt"], None,
            LOG_ARGUMENT + LONGEST_NAME + MENU + "C\n" + TO_OUT, "C"),
    settled("an output argument of 79 characters is taken", ["calls.log", "c", LONGEST_REPORT],
            None, FROM_ARGUMENT + "C\n" + OUTPUT_PROMPT + LONGEST_REPORT + "\n", "C",
            LONGEST_REPORT),
]


# --- Scripts: from a pipe nothing is asked twice

ANSWERS = b"calls.log\nc\nout.txt\n"

# Why a log does not open, in each host's own words (a host's `reasons`),
# where standard error gives it. Windows finds no path in a name of blanks,
# and takes no name with a control character.
NO_SUCH_FILE, IS_A_FOLDER, NOT_A_FOLDER, NO_PERMISSION, ONLY_BLANKS, CONTROL_IN_NAME = (
    "<no such file>", "<a folder>", "<not a folder>", "<no permission>", "<only blanks>",
    "<a control character>")

# A name that would retitle and clear the terminal, were it sent as it is.
TERMINAL_CONTROL = "x\x1b]2;pwned\x07\x1b[2J\r\x7f"


def as_shown(name):
    """A name as the console shows it: each control character as ?."""
    return re.sub("[\x00-\x1f\x7f]", "?", name)


MENU_REFUSAL = ("a menu answer must begin with C, Y or M (an empty line is C); D, W and Q are given"
                " as TYPE")


def refused(title, arguments, answers, shown, reason, rest=None):
    """A run that a refused argument or answer ends with status 2: the
    console shows the refusal, standard error why, nothing more is read
    from the pipe (what an argument's refusal leaves is all of it) and no
    file is made or changed."""
    return Scenario(title, arguments, GREETING + shown, status=2, answers=answers,
                    errors="callsum: " + reason + "\n", rest=answers if rest is None else rest)


REFUSED = [
    refused("a missing log argument", ["missing.log", "c", "out.txt"], ANSWERS,
            LOG_ARGUMENT + "missing.log" + NOT_FOUND, "missing.log: " + NO_SUCH_FILE),
    refused("a folder as the log argument", ["sub", "c", "out.txt"], ANSWERS,
            LOG_ARGUMENT + "sub" + NOT_FOUND, "sub: " + IS_A_FOLDER),
    refused("a log argument under a file", ["calls.log/x.log", "c", "out.txt"], ANSWERS,
            LOG_ARGUMENT + "calls.log/x.log" + NOT_FOUND, "calls.log/x.log: " + NOT_A_FOLDER),
    refused("a log argument of 80 characters", [TOO_LONG_NAME, "c", "out.txt"], ANSWERS,
            LOG_ARGUMENT + TOO_LONG_NAME + TOO_LONG, "log name is longer than 79 characters"),
    refused("an invalid type argument", ["calls.log", "x", "out.txt"], b"m\n",
            FROM_ARGUMENT + "\n", "summary type must be C, Y, M, D, W or Q (the menu offers C, Y and M)"),
    refused("an empty type argument", ["calls.log", "", "out.txt"], b"m\n",
            FROM_ARGUMENT + "\n", "summary type must be C, Y, M, D, W or Q (the menu offers C, Y and M)"),
    refused("an output argument of 80 characters", ["calls.log", "c", TOO_LONG_NAME],
            b"out.txt\n", FROM_ARGUMENT + "C\n" + OUTPUT_PROMPT + TOO_LONG_NAME + TOO_LONG,
            "report name is longer than 79 characters"),
    refused("an empty output argument", ["calls.log", "c", ""], b"out.txt\n",
            FROM_ARGUMENT + "C\n" + OUTPUT_PROMPT + "\n", "report name must not be empty"),
    refused("a missing log answered", [], b"missing.log\n" + ANSWERS,
            LOG_PROMPT + "missing.log" + NOT_FOUND, "missing.log: " + NO_SUCH_FILE, rest=ANSWERS),
    refused("a missing log answered in a CR LF line", [], b"missing.log\r\n" + ANSWERS,
            LOG_PROMPT + "missing.log" + NOT_FOUND, "missing.log: " + NO_SUCH_FILE, rest=ANSWERS),
    refused("a name of blanks answered", [], b"   \n" + ANSWERS, LOG_PROMPT + "   " + NOT_FOUND,
            "   : " + ONLY_BLANKS, rest=ANSWERS),
    refused("no input after a missing log argument", ["missing.log", "c", "out.txt"], b"",
            LOG_ARGUMENT + "missing.log" + NOT_FOUND, "missing.log: " + NO_SUCH_FILE),
    # The next line is never taken for the menu's answer.
    refused("a menu answer that chooses nothing", [], b"calls.log\nx\nY\nout.txt\n",
            LOG_LINE + "\n", MENU_REFUSAL, rest=b"\nY\nout.txt\n"),
    refused("a menu answer of a later type", [], b"calls.log\nweek\nout.txt\n",
            LOG_LINE + "\n", MENU_REFUSAL, rest=b"eek\nout.txt\n"),
    refused("a missing log's control characters shown as ?", [TERMINAL_CONTROL, "c", "out.txt"],
            ANSWERS, LOG_ARGUMENT + as_shown(TERMINAL_CONTROL) + NOT_FOUND,
            as_shown(TERMINAL_CONTROL) + ": " + CONTROL_IN_NAME),
]


def locked_log(folder):
    write_bytes(folder.at("locked.log"), dialogue_log())


def as_owner_only():
    """The command, as \"$@\" of a script, that runs the program without
    the right to read what its owner may not (root's right to read any
    file dropped); None when a file of mode 000 cannot be read anyway."""
    if os.geteuid() != 0:
        return '"$@"'
    if shutil.which("setpriv"):
        return 'setpriv --bounding-set -dac_override,-dac_read_search "$@"'
    return None


def unreadable_log(title, host):
    """A log its owner may not read, given as the argument."""
    command = as_owner_only()
    # Wine opens files in its server, which keeps root's rights.
    usable = command is not None and (host == NATIVE or os.geteuid() != 0)
    return Scenario(title, [], GREETING + LOG_ARGUMENT + "locked.log" + NOT_FOUND, status=2,
                    answers=ANSWERS, rest=ANSWERS, setup=locked_log, hosts=(host,),
                    errors="callsum: locked.log: " + NO_PERMISSION + "\n",
                    script='chmod 000 locked.log; %s locked.log c out.txt; s=$?; '
                           'chmod 644 locked.log; exit $s' % command,
                    needs=None if usable else lambda: "every file can be read here")


# A log that does not open, with the host's own reason, and - as the log
# with standard input closed. Wine hands a closed descriptor over as a
# handle that fails to read: there it is a log that cannot be read.
REASONS = [unreadable_log("a log its owner may not read", host) for host in BOTH] + [
    Scenario("- as the log with standard input closed", [],
             GREETING + LOG_ARGUMENT + "-" + NOT_FOUND, status=2,
             script='"$@" - c out.txt <&-', errors="callsum: standard input is closed\n",
             hosts=(NATIVE,)),
]


# From a pipe or a file, the names are given all or none: the next lines
# are the script's, never answers.
WITHOUT_TYPE_AND_REPORT = "TYPE and REPORT must be given too when standard input is not a terminal"
WITHOUT_REPORT = "REPORT must be given too when standard input is not a terminal"


def not_all(title, arguments, reason, answers=ANSWERS):
    """Some names but not all from a pipe: status 2 before the greeting,
    nothing read, no file made."""
    return Scenario(title, arguments, "", status=2, answers=answers, rest=answers,
                    errors="callsum: " + reason + "\n")


ALL_OR_NONE = [
    not_all("the log alone from a pipe", ["calls.log"], WITHOUT_TYPE_AND_REPORT),
    not_all("the log and the type from a pipe", ["calls.log", "m"], WITHOUT_REPORT),
    not_all("a missing log alone from a pipe", ["missing.log"], WITHOUT_TYPE_AND_REPORT, b""),
    not_all("a refused type without the report", ["calls.log", "x"], WITHOUT_REPORT, b"m\n"),
    Scenario("the log alone from /dev/null", ["calls.log"], "", status=2,
             errors="callsum: " + WITHOUT_TYPE_AND_REPORT + "\n"),
]


def broken_off(title, arguments, answers, shown, asked=None):
    """A run that piped input breaks off: status 1, no file changed, the
    prompt's line closed. Where the input ends before an answer (what was
    `asked`), standard error says what was asked for; a break says nothing."""
    errors = "" if asked is None else (
        "callsum: standard input ended before the %s was given\n" % asked)
    return Scenario(title, arguments, GREETING + shown + "\n", status=1, answers=answers,
                    errors=errors)


BREAKS = [
    broken_off("no input at the log prompt", [], b"", LOG_PROMPT, "log name"),
    broken_off("input ends inside the log name", [], b"calls", LOG_PROMPT + "calls", "log name"),
    broken_off("input ends at the menu", [], b"calls.log\n", LOG_LINE, "summary type"),
    broken_off("input ends right after the menu key", [], b"calls.log\nm",
               LOG_LINE + "M\n" + OUTPUT_PROMPT, "report name"),
    broken_off("input ends at the output prompt", [], b"calls.log\nc\n",
               LOG_LINE + "C\n" + OUTPUT_PROMPT, "report name"),
    broken_off("input ends inside the output name", [], b"calls.log\nc\nout.txt",
               LOG_LINE + "C\n" + OUTPUT_PROMPT + "out.txt", "report name"),
    broken_off("Ctrl-C at the menu", [], b"calls.log\n\x03m\nout.txt\n", LOG_LINE),
    broken_off("Esc at the output prompt", [], b"calls.log\nc\nout\x1b.txt\n",
               LOG_LINE + "C\n" + OUTPUT_PROMPT + "out"),
]


def golden_logs():
    golden = os.path.join(SOURCE, "tests", "golden")
    logs = [os.path.join(golden, name[:-4]) for name in sorted(os.listdir(golden))
            if name.endswith(".FON")]
    return logs + [os.path.join(SOURCE, "examples", "TELVANE")]


# The golden logs that hold years 00 to 79, of which a report by year or
# month warns.
EARLY_YEAR_LOGS = ("odd-dates", "turn-of-century")


def golden_warnings(stem, letter):
    return EARLY_YEARS if letter != "C" and os.path.basename(stem) in EARLY_YEAR_LOGS else ""


# Every golden log, given by its whole path, for each summary type.
GOLDEN = [Scenario("golden %s %s" % (os.path.basename(stem), letter),
                   [stem + ".FON", letter, "report.txt"],
                   GREETING + given(stem + ".FON", letter, "report.txt") +
                   progress("report.txt", golden_warnings(stem, letter)),
                   reports=[("report.txt", read_bytes(stem + "." + letter + ".txt"))])
          for stem in golden_logs() for letter in "CYM"]


# --- File faults

def faulty(title, output, after, status=1, log="calls.log", **more):
    """A run with the arguments log, C and output that fails after the
    dialogue: after is the console from the output name's line end on."""
    return Scenario(title, [log, "c", output], GREETING + given(log, "C", output) + after,
                    status=status, **more)


def link_to_full_device(folder):
    os.symlink("/dev/full", folder.at("full"))


def links_to_reports(folder):
    """link.txt leads to no file yet; old.txt, an earlier report of mode
    640, has a symbolic link old-link.txt and a second name hard.txt."""
    os.symlink("target.txt", folder.at("link.txt"))
    write_bytes(folder.at("old.txt"), b"an earlier report\n")
    os.chmod(folder.at("old.txt"), 0o640)
    os.link(folder.at("old.txt"), folder.at("hard.txt"))
    os.symlink("old.txt", folder.at("old-link.txt"))


def replaced_through_the_link(host):
    """The problems of old.txt replaced through old-link.txt: the link
    stays a link, and natively the new file has the old one's mode."""
    def problems(folder):
        found = [] if os.path.islink(folder.at("old-link.txt")) else ["old-link.txt is no link"]
        mode = os.stat(folder.at("old.txt")).st_mode & 0o777
        if host == NATIVE and mode != 0o640:
            found.append("old.txt has mode %o, not 640" % mode)
        return found
    return problems


def permissions_bind():
    """Why permissions cannot be shown here, or None."""
    return "root is bound by no permission" if os.geteuid() == 0 else None


def closed_folder(folder):
    """ro/out.txt, an earlier report that may be written, in a folder that
    allows no new file."""
    os.mkdir(folder.at("ro"))
    write_bytes(folder.at("ro/out.txt"), b"an earlier report\n")
    os.chmod(folder.at("ro"), 0o555)


def written_in_place(folder):
    os.chmod(folder.at("ro"), 0o755)
    problems = [] if read_bytes(folder.at("ro/out.txt")) == dialogue_report("C") else [
        "ro/out.txt is not the report"]
    return problems + ([] if os.listdir(folder.at("ro")) == [b"out.txt"] else ["files in ro"])


def read_only_report(folder):
    write_bytes(folder.at("out.txt"), b"an earlier report\n")
    os.chmod(folder.at("out.txt"), 0o444)


def replaced(title, report, host, **more):
    return Scenario(title, ["calls.log", "c", report],
                    GREETING + given("calls.log", "C", report) + progress(report),
                    reports=[("old.txt", dialogue_report("C"))], setup=links_to_reports,
                    check=replaced_through_the_link(host), hosts=(host,), **more)


def links_to_the_log(folder):
    os.link(folder.at("calls.log"), folder.at("hard.log"))
    os.symlink("calls.log", folder.at("soft.log"))


def reading_fails(path):
    """None when reading the file fails, as the log scenario needs."""
    try:
        with open(path, "rb") as file:
            file.read(1)
    except OSError:
        return None
    return "no file here gives a read error"


def not_writable(report, **more):
    return faulty("a report that cannot be written: " + report, report,
                  progress(report) + "Unable to write file " + report + "\n", **more)


def not_creatable(report, hosts=BOTH):
    return faulty("a report that cannot be created: " + report, report,
                  PHASES + "Unable to create file " + report + "\n", hosts=hosts)


def the_log_itself(report, log="calls.log", hosts=BOTH):
    return faulty("the report is the log: %s as %s" % (log, report), report,
                  "Unable to create file " + report + ": it is the log file\n", log=log,
                  setup=links_to_the_log, hosts=hosts)


# Where a scenario names FOLDER/, the whole path of its run's folder
# stands; Wine names that folder WINDOWS_FOLDER, on drive Z: with
# backslashes.
WINDOWS_FOLDER = "Z:\\FOLDER"

FAULTS = [
    not_writable("full", setup=link_to_full_device),
    not_writable("/dev/full"),
    # A report cut short leaves no file behind, and an earlier report as it
    # was, through a link too: the links stay links.
    not_writable("out.txt", file_limit=100),
    not_writable("link.txt", file_limit=100, setup=links_to_reports),
    not_writable("old-link.txt", file_limit=100, setup=links_to_reports),
    not_writable("old.txt", file_limit=100, setup=links_to_reports),
] + [
    # A whole report replaces the earlier file: through a link, the file it
    # leads to; its other hard link, hard.txt, keeps the earlier report.
    replaced("a report replaces the file a link leads to", "old-link.txt", host)
    for host in BOTH
] + [
    replaced("a report replaces an earlier one of another mode", "old.txt", NATIVE),
    # A folder that allows no new file: the report is written in place.
    Scenario("a report in a folder that allows no new file", ["calls.log", "c", "ro/out.txt"],
             GREETING + given("calls.log", "C", "ro/out.txt") + progress("ro/out.txt"),
             setup=closed_folder, check=written_in_place, needs=permissions_bind,
             hosts=(NATIVE,)),
    faulty("a report that may not be written is refused", "out.txt",
           PHASES + "Unable to create file out.txt\n", setup=read_only_report,
           needs=permissions_bind, hosts=(NATIVE,)),
    not_creatable("nodir/out.txt"),
    not_creatable("calls.log/out.txt"),
    not_creatable("sub"),
    not_creatable("nodir\\out.txt", hosts=(WINE,)),
    not_creatable("calls.log\\out.txt", hosts=(WINE,)),
    the_log_itself("calls.log"),
    the_log_itself("./calls.log"),
    the_log_itself("sub/../calls.log"),
    the_log_itself("hard.log"),
    the_log_itself("soft.log"),
    the_log_itself("calls.log", log="soft.log"),
    the_log_itself("FOLDER/calls.log"),
    the_log_itself(".\\calls.log", hosts=(WINE,)),
    the_log_itself("sub\\..\\calls.log", hosts=(WINE,)),
    the_log_itself("CALLS.LOG", hosts=(WINE,)),
    the_log_itself(WINDOWS_FOLDER + "\\calls.log", hosts=(WINE,)),
    # Reading a process's own memory at address 0 fails with an I/O error.
    faulty("a log that fails to read", "out.txt",
           "\nReading ...\nUnable to read file /proc/self/mem\n", log="/proc/self/mem",
           needs=lambda: reading_fails("/proc/self/mem")),
    faulty("entries past 8000 are left out with a warning", "out.txt",
           "\nReading ...\nOnly the first 8000 call entries are summarised: 37 more were left out"
           " (--all summarises every one).\nSorting entries ...\nWriting results...\nWriting out.txt\n", status=0,
           setup=lambda folder: write_bytes(folder.at("calls.log"), crowded_log()),
           reports=[("out.txt", crowded_report())]),
]


# --- Huge and hostile logs, and names no one would choose

def combined_report(period, total_lines):
    return (section_heading("from " + period) + "".join(line + "\r\n" for line in total_lines)
            ).encode("ascii")


def full_table_line(name_part):
    """8000 calls of a second each under one name."""
    return name_part.ljust(46) + "   8000     2:13:20       0"


def left_out(count):
    return ("Only the first 8000 call entries are summarised: %d more %s left out"
            " (--all summarises every one).\n" % (count, "was" if count == 1 else "were"))


def hostile(title, log, warning, report):
    """A run on the log as hostile.log, which is summarised as it stands."""
    return Scenario(title, ["hostile.log", "c", "out.txt"],
                    GREETING + given("hostile.log", "C", "out.txt") + "\nReading ...\n" + warning +
                    "Sorting entries ...\nWriting results...\nWriting out.txt\n",
                    answers=b"", reports=[("out.txt", report)],
                    setup=lambda folder: write_bytes(folder.at("hostile.log"), log()))


def kept_and_left_out():
    kept = call_line("KEPT  555-0103", "05/06/88", "10:00:00", "10:00:01")
    return (kept * 8000 + call_line("LEFT OUT  555-0104", "07/08/88", "10:00:00", "10:00:01") *
            92000).encode("ascii")


HOSTILE = [
    # 254-character pieces that each read as a call, in one line without an end
    hostile("one 10 MB line of pieces that read as calls",
            lambda: (call_line("ONE LONG LINE  555-0101", "01/02/88", "10:00:00",
                               "10:00:01")[:-2].ljust(254) * 41283).encode("ascii"),
            left_out(33283),
            combined_report("01/02/88 to 01/02/88", [full_table_line("ONE LONG LINE  555-0101")])),
    hostile("a 10 MB line of text, then a call",
            lambda: b"=" * (10 << 20) + b"\r\n" + call_line(
                "AFTER THE LINE  555-0102", "03/04/88", "11:00:00", "11:30:00").encode("ascii"),
            "", combined_report("03/04/88 to 03/04/88",
                                ["AFTER THE LINE  555-0102".ljust(46) + "      1     0:30:00       0"])),
    hostile("only NUL bytes", lambda: bytes(1 << 20), "", b""),
    hostile("100000 calls", kept_and_left_out, left_out(92000),
            combined_report("05/06/88 to 05/06/88", [full_table_line("KEPT  555-0103")])),
]


EXAMPLE = os.path.join(SOURCE, "examples", "TELVANE.FON")


def example_report(letter):
    return read_bytes(os.path.join(SOURCE, "examples", "TELVANE." + letter + ".txt"))


def odd_names(what, log, output, hosts=BOTH, typeable=True):
    """The example log under an odd name, summarised into a report of an
    odd name, both given as arguments and, where they can be typed (codes
    32 to 126 only), answered through a pipe."""
    def put_log(folder):
        shutil.copyfile(EXAMPLE, folder.at(log))
    # After "--" a name that begins with one is no option.
    runs = [Scenario("odd names given: " + what, ["--", log, "c", output],
                     GREETING + given(log, "C", output) + progress(output), answers=b"",
                     reports=[(output, example_report("C"))], setup=put_log, hosts=hosts)]
    if typeable:
        runs.append(Scenario("odd names answered: " + what, [],
                             GREETING + LOG_PROMPT + log + MENU + "M\n" + OUTPUT_PROMPT + output +
                             "\n" + progress(output),
                             answers=(log + "\nm\n" + output + "\n").encode("latin-1"),
                             reports=[(output, example_report("M"))], setup=put_log,
                             hosts=hosts))
    return runs


# Windows allows neither quotes nor * ? | > in a name, and Wine hands
# arguments over in the locale's encoding, not byte for byte.
ODD_NAMES = (odd_names("spaces", "my calls  .log", " report one.txt") +
             odd_names("quotes", "it's \"the\" log", "'out' \"file\"", hosts=(NATIVE,)) +
             odd_names("a leading dash", "-calls.log", "--") +
             odd_names("8-bit characters", "caf\xe9 \xb5\xff.log", "r\xe9sum\xe9\x80.txt",
                       hosts=(NATIVE,), typeable=False) +
             odd_names("shell characters", "$HOME;*?[a].log", "`x` & |y| > z", hosts=(NATIVE,)))


# Windows takes no control character in a name: natively, the report is
# written under the name given.
ODD_NAMES.append(Scenario(
    "control characters of names are shown as ?",
    [TERMINAL_CONTROL + ".log", "c", TERMINAL_CONTROL + ".txt"],
    GREETING + given(as_shown(TERMINAL_CONTROL + ".log"), "C", as_shown(TERMINAL_CONTROL + ".txt"))
    + progress(as_shown(TERMINAL_CONTROL + ".txt")), answers=b"",
    setup=lambda folder: shutil.copyfile(EXAMPLE, folder.at(TERMINAL_CONTROL + ".log")),
    reports=[(TERMINAL_CONTROL + ".txt", example_report("C"))], hosts=(NATIVE,)))


# --- Options, - for the standard streams, and scripts

VERSION = re.search(r"project\(callsum VERSION ([0-9.]+)",
                    read_bytes(os.path.join(SOURCE, "CMakeLists.txt")).decode()).group(1)

# What --help must show, in turn: the synopsis, every option, the statuses.
USAGE = ["Usage: callsum [OPTION]... [LOG [TYPE [REPORT]]]\n",
         "D by day, W by week (Monday to Sunday), Q by quarter\n", "\nOptions:\n      --all ",
         "\n      --from DATE ", "\n      --to DATE ", "\n      --match TEXT ", "\n      --sort ORDER ",
         "\n      --top N ", "\n      --csv ", "\n      --json ", "\n      --html ", "\n      --utf8 ",
         "\n      --quiet ", "\n      --help ", "\n      --version ", "\n      --  ",
         "\n\nExit status:\n  0  the report was written\n  1  the run failed or was broken off\n"
         "  2  usage error: an unknown option or a refused argument\n"]


def told(title, arguments, console, status=0, errors="", output=None):
    """A run that tells something instead of the dialogue: it reads
    nothing from the pipe and makes no file."""
    return Scenario(title, arguments, console, status=status, answers=ANSWERS, rest=ANSWERS,
                    errors=errors, report_on_output=output)


# The version is written as a report is: the same bytes on both hosts.
VERSION_TEXT = ("callsum " + VERSION + "\n").encode("ascii")


def unknown_option(option):
    return "callsum: unknown option '%s'\nTry 'callsum --help'.\n" % option


def no_value(flag, argument):
    return "callsum: option '%s' takes no value (given '%s')\nTry 'callsum --help'.\n" % (
        flag, argument)


def log_named(name, data=None):
    """A setup that puts the dialogue log, or data, under the name."""
    return lambda folder: write_bytes(folder.at(name), dialogue_log() if data is None else data)


WITH_BOTH_GIVEN = "with - as the log, TYPE and REPORT must be given"

OPTIONS = [
    told("--help", ["--help"], USAGE),
    told("--help wins over --version", ["--version", "--help"], USAGE),
    told("--help among the names", ["calls.log", "c", "--help", "out.txt"], USAGE),
    told("--version", ["--version"], "", output=VERSION_TEXT),
    told("--version after the names", ["calls.log", "c", "out.txt", "--version"], "",
         output=VERSION_TEXT),
    told("an unknown option", ["--x"], "", 2, unknown_option("--x")),
    told("an unknown option among the names", ["calls.log", "--x", "c", "out.txt"], "", 2,
         unknown_option("--x")),
    told("an unknown option wins over --help", ["--help", "--x"], "", 2, unknown_option("--x")),
    told("no abbreviation", ["--hel"], "", 2, unknown_option("--hel")),
    told("no value", ["--help=1"], "", 2, no_value("--help", "--help=1")),
    told("- as the log and no type or report", ["-"], "", 2, "callsum: " + WITH_BOTH_GIVEN + "\n"),
    told("- as the log and no report", ["-", "c"], "", 2, "callsum: " + WITH_BOTH_GIVEN + "\n"),
    told("- as the log and a refused type", ["-", "x", "out.txt"], "", 2,
         "callsum: summary type must be C, Y, M, D, W or Q (the menu offers C, Y and M)\n"),
    told("- as the log and an empty report name", ["-", "c", ""], "", 2,
         "callsum: report name must not be empty\n"),
    Scenario("-- before names that begin with --", ["--", "--help", "c", "--version"],
             GREETING + given("--help", "C", "--version") + progress("--version"),
             setup=log_named("--help"), reports=[dialogue_report_as("--version", "C")]),
    Scenario("options after --", ["calls.log", "--", "m", "--x"],
             GREETING + given("calls.log", "M", "--x") + progress("--x"),
             reports=[dialogue_report_as("--x", "M")]),
    Scenario("-h and -V are names", ["-h", "y", "-V"],
             GREETING + given("-h", "Y", "-V") + progress("-V"),
             setup=log_named("-h"), reports=[dialogue_report_as("-V", "Y")]),
    Scenario("- as the log from a pipe", ["-", "c", "out.txt"],
             GREETING + given("-", "C", "out.txt") + progress("out.txt"), answers=dialogue_log(),
             rest=b"", reports=[dialogue_report_as("out.txt", "C")]),
    Scenario("- typed at a prompt is a file", [], GREETING + LOG_PROMPT + "-" + MENU + "M\n" +
             TO_OUT + progress("out.txt"), answers=b"-\nm\nout.txt\n",
             setup=log_named("-"), reports=[dialogue_report_as("out.txt", "M")]),
    Scenario("- typed as the report is a file", [],
             GREETING + LOG_LINE + "C\n" + OUTPUT_PROMPT + "-\n" + progress("-"),
             answers=b"calls.log\nc\n-\n", reports=[dialogue_report_as("-", "C")]),
    Scenario("./- is the file -", ["./-", "c", "out.txt"],
             GREETING + given("./-", "C", "out.txt") + progress("out.txt"), setup=log_named("-"),
             reports=[dialogue_report_as("out.txt", "C")]),
    Scenario("- as the log and the report", ["-", "y", "-"],
             GREETING + given("-", "Y", "-") + progress("-"), answers=dialogue_log(),
             report_on_output=dialogue_report("Y")),
    Scenario("the example as - in a pipe", [EXAMPLE, "m", "-"],
             GREETING + given(EXAMPLE, "M", "-") + progress("-"),
             report_on_output=example_report("M")),
] + [Scenario("- as the report, " + letter, ["calls.log", letter, "-"],
              GREETING + given("calls.log", letter, "-") + progress("-"),
              report_on_output=dialogue_report(letter)) for letter in "CYM"]


# Each log of the loop gets its own report; the missing one ends its own
# run with status 2 and leaves the list to the loop.
LOOP = 'while read log; do "$@" "$log" C "$log.rep"; echo "$log $?" >>statuses.txt; done'
LOOP_WITHOUT_REPORT = ('while read -r log; do "$@" -- "$log" C; echo "$log $?" >>statuses.txt; '
                       'done')


def loop_logs(folder):
    write_bytes(folder.at("first.log"), dialogue_log())
    shutil.copyfile(EXAMPLE, folder.at("second.log"))


def many_names_log():
    """8000 calls, each to a name of its own: a report far larger than a
    pipe holds."""
    return "".join(call_line("NAME %04d  555-%04d" % (i, i), "01/02/88", "10:00:00", "10:00:01")
                   for i in range(8000)).encode("ascii")


SCRIPTS = [
    Scenario("a while read loop", [],
             GREETING + given("first.log", "C", "first.log.rep") + progress("first.log.rep") +
             GREETING + LOG_ARGUMENT + "missing.log" + NOT_FOUND +
             GREETING + given("second.log", "C", "second.log.rep") + progress("second.log.rep"),
             answers=b"first.log\nmissing.log\nsecond.log\n", script=LOOP, setup=loop_logs,
             errors="callsum: missing.log: " + NO_SUCH_FILE + "\n", rest=b"",
             reports=[dialogue_report_as("first.log.rep", "C"),
                      ("second.log.rep", example_report("C")),
                      ("statuses.txt", b"first.log 0\nmissing.log 2\nsecond.log 0\n")]),
    # The loop with the report left out: no name of the list is taken for
    # the report, every log stays as it is, and each run says why it ends.
    Scenario("a while read loop without the report", [], "",
             answers=b"first.log\nsecond.log\ncalls.log\n", script=LOOP_WITHOUT_REPORT,
             setup=loop_logs, errors=("callsum: " + WITHOUT_REPORT + "\n") * 3, rest=b"",
             reports=[("statuses.txt", b"first.log 2\nsecond.log 2\ncalls.log 2\n")]),
    Scenario("--help into a full device", [], "", status=1, script='"$@" --help >/dev/full',
             errors="callsum: write error\n"),
    Scenario("--version into a full device", [], "", status=1, script='"$@" --version >/dev/full',
             errors="callsum: write error\n"),
    Scenario("the report on standard output is the log", [], "", status=1,
             script='"$@" calls.log c - >>calls.log',
             errors=GREETING + given("calls.log", "C", "-") +
             "Unable to create file -: it is the log file\n"),
    Scenario("the report is the log on standard input", [], GREETING + given("-", "C", "calls.log") +
             "Unable to create file calls.log: it is the log file\n", status=1,
             script='"$@" - c calls.log <calls.log'),
] + [
    # A reader that goes away ends the run quietly: by SIGPIPE, as it ends
    # cat, and on Windows with status 1.
    Scenario("the reader of the report goes away", [], "",
             script='{ "$@" many.log c -; echo $? >status.txt; } | head -c 100 >/dev/null',
             errors=GREETING + given("many.log", "C", "-") + progress("-"),
             setup=log_named("many.log", many_names_log()),
             reports=[("status.txt", status)], hosts=(host,))
    for host, status in [(NATIVE, b"141\n"), (WINE, b"1\n")]
] + [
    # Started with SIGPIPE ignored, the run tells the failed write, as
    # cat does then.
    Scenario("the reader of the report goes away, SIGPIPE ignored", [], "",
             script='trap "" PIPE; { "$@" many.log c -; echo $? >status.txt; } | head -c 100 >/dev/null',
             errors=GREETING + given("many.log", "C", "-") + progress("-") +
             "Unable to write file -\n",
             setup=log_named("many.log", many_names_log()),
             reports=[("status.txt", b"1\n")], hosts=(NATIVE,))]


# --- CSV

CSV_HEADER = ["year", "month", "name", "calls", "seconds", "total", "not_logged"]
SECTION_TITLE = "Summary of Telvane call log "


def text_totals(report):
    """The total lines of a text report: (section title, name part,
    calls, total, not logged)."""
    totals, section = [], None
    for line in report.decode("latin-1").split("\r\n"):
        if line.startswith(SECTION_TITLE):
            section = line[len(SECTION_TITLE):]
        elif section is not None and len(line) > 46 and not line.startswith("NAME "):
            calls, total, not_logged = line[46:].split()
            totals.append((section, line[:46].rstrip(), int(calls), total, int(not_logged)))
    return totals


def unguarded(field):
    """A field's text without the apostrophe that guards it from being
    read as a formula."""
    return field[1:] if field.startswith("'") else field


def seconds_of(total):
    hours, minutes, seconds = (int(part) for part in total.split(":"))
    return hours * 3600 + minutes * 60 + seconds


def csv_problems(data, text_report, letter):
    """What the CSV read back by Python's csv module does not share with
    the text report's total lines, row by row."""
    if data.count(b"\n") != data.count(b"\r\n") or not data.endswith(b"\r\n"):
        return ["a row does not end in CR LF"]
    rows = list(csv.reader(io.StringIO(data.decode("latin-1"), newline="")))
    totals = text_totals(text_report)
    problems = []
    expect_equal(problems, "header", rows[0], CSV_HEADER)
    expect_equal(problems, "rows", len(rows) - 1, len(totals))
    for number, (row, total_line) in enumerate(zip(rows[1:], totals), 1):
        year, month, name, calls, seconds, total, not_logged = row
        section, text_name, text_calls, text_total, text_not_logged = total_line
        got = (unguarded(name)[:46].rstrip(), int(calls), int(seconds), unguarded(total),
               int(not_logged), year, month == "")
        wanted = (text_name, text_calls, seconds_of(text_total), text_total, text_not_logged,
                  "" if letter == "C" else section[-4:], letter != "M")
        expect_equal(problems, "row %d" % number, got, wanted)
        # By month, a row's month changes where the text report's section does.
        if letter == "M" and number > 1:
            expect_equal(problems, "row %d begins a section" % number,
                         (year, month) != tuple(rows[number - 1][:2]),
                         section != totals[number - 2][0])
    return problems


def csv_run(title, arguments, letter, log="calls.log", text_report=None, warnings=""):
    """A run that writes out.csv, which must agree with the text report."""
    text_report = dialogue_report(letter) if text_report is None else text_report
    return Scenario(title, arguments, GREETING + given(log, letter, "out.csv") +
                    progress("out.csv", warnings), reports=[("out.csv", None)],
                    check=lambda folder: csv_problems(read_bytes(folder.at("out.csv")),
                                                      text_report, letter))


CSV = [csv_run("CSV by %s, --csv first" % letter, ["--csv", "calls.log", letter, "out.csv"], letter)
       for letter in "CYM"] + [
    csv_run("CSV, --csv among the names", ["calls.log", "--csv", "y", "out.csv"], "Y"),
    csv_run("CSV, --csv last", ["calls.log", "m", "out.csv", "--csv"], "M"),
] + [csv_run("CSV of %s by %s" % (os.path.basename(stem), letter),
             [stem + ".FON", letter, "out.csv", "--csv"], letter, log=stem + ".FON",
             text_report=read_bytes(stem + "." + letter + ".txt"),
             warnings=golden_warnings(stem, letter))
     for stem in golden_logs() for letter in "CYM"] + [
    Scenario("CSV on standard output is the CSV file", [],
             GREETING + given("calls.log", "M", "out.csv") + progress("out.csv"),
             script='"$@" --csv calls.log m - | cat >piped.csv && "$@" --csv calls.log m out.csv',
             errors=GREETING + given("calls.log", "M", "-") + progress("-"),
             reports=[("out.csv", None), ("piped.csv", None)],
             check=lambda folder: (["piped.csv differs from out.csv"] if read_bytes(
                 folder.at("piped.csv")) != read_bytes(folder.at("out.csv")) else []) +
             csv_problems(read_bytes(folder.at("piped.csv")), dialogue_report("M"), "M")),
]


# --- Every call, and a window of dates

def every_crowded_call():
    """The report of crowded_log() with every entry kept."""
    return (section_heading("from 01/02/88 to 12/31/88") +
            total_line("Anna Berg", "555-2001", 6000, 6000 * ANNA_CALL, 0) +
            total_line("Anna Berg", "555-2003", 19, 19 * 300, 0) +
            total_line("Bert Lund", "555-2002", 2000, (2000 - BERT_NOT_LOGGED) * 30,
                       BERT_NOT_LOGGED) +
            total_line("Zed Last", "555-2003", 18, 18 * 300, 0)).encode("ascii")


def window_report():
    """dialogue_log() from 1988-01-04 on: Alpha's call of 1987 left out."""
    return (section_heading("from 01/06/88 to 01/04/88") +
            total_line("Alpha Books", "555-0101", 1, 150, 0) +
            total_line("Carl Dunn", "555-0199", 2, 5, 1)).encode("ascii")


def invalid_date(value, option):
    return ("callsum: invalid date '%s' for %s: give YYYY, YYYY-MM or YYYY-MM-DD of 1900 to 1999,"
            " or other years with --first-year\nTry 'callsum --help'.\n" % (value, option))


def log_in_parts():
    """Calls of five names over a year, enough bytes to be read in parts
    at once with --all, and a CR LF falling on every kind of place."""
    names = ["Anna Berg", "Bert Lund", "Carl Dunn", "Dora Falk", "Eve Gray"]
    lines = [LOG_HEADING]
    for i in range(30011):
        date = "%02d/%02d/88" % (1 + i % 12, 1 + i % 28)
        lines.append(entry_line(names[i % 5], "555-%04d" % (i % 5), date, "10:00:00",
                                "10:01:00" if i % 9 else "  :  :  ", "00:01:00"))
        if i % 1000 == 999:
            lines.append("x" * (300 + i % 7) + "\r\n")
    return "".join(lines).encode("ascii")


def report_in_parts():
    names = ["Anna Berg", "Bert Lund", "Carl Dunn", "Dora Falk", "Eve Gray"]
    lines = []
    for n, name in enumerate(names):
        calls = len(range(n, 30011, 5))
        not_logged = len([i for i in range(n, 30011, 5) if i % 9 == 0])
        lines.append(total_line(name, "555-%04d" % n, calls, (calls - not_logged) * 60, not_logged))
    return (section_heading("from 01/01/88 to %02d/%02d/88" % (1 + 30010 % 12, 1 + 30010 % 28)) +
            "".join(lines)).encode("ascii")


WINDOW_CSV = (b"year,month,name,calls,seconds,total,not_logged\r\n"
              b"1987,,Alpha Books                   555-0101,1,90,0:01:30,0\r\n")

STRETCHES = [
    Scenario("--all keeps every entry past 8000", ["--all", "calls.log", "c", "out.txt"],
             GREETING + given("calls.log", "C", "out.txt") + progress("out.txt"),
             setup=lambda folder: write_bytes(folder.at("calls.log"), crowded_log()),
             reports=[("out.txt", every_crowded_call())]),
    Scenario("a window of dates, the log on standard input, the report on standard output",
             ["--from", "1988-01-04", "-", "c", "-"],
             GREETING + given("-", "C", "-") + progress("-"), answers=dialogue_log(),
             report_on_output=window_report()),
    Scenario("--from= and --to= with --all and --csv", ["--csv", "--to=1987", "--all", "--from=1987-12",
                                                       "calls.log", "y", "out.csv"],
             GREETING + given("calls.log", "Y", "out.csv") + progress("out.csv"),
             reports=[("out.csv", WINDOW_CSV)]),
    Scenario("a window that holds no entry gives an empty report", ["--from", "1999", "calls.log",
                                                                    "m", "out.txt"],
             GREETING + given("calls.log", "M", "out.txt") + progress("out.txt"),
             reports=[("out.txt", b"")]),
    told("a date that does not exist", ["--from", "1990-02-30", "calls.log", "c", "out.txt"], "", 2,
         invalid_date("1990-02-30", "--from")),
    told("a date refused before --help", ["--help", "--to=19"], "", 2, invalid_date("19", "--to")),
    told("a missing date", ["--to"], "", 2,
         "callsum: option '--to' needs a date\nTry 'callsum --help'.\n"),
    told("--from later than --to", ["--from", "1988", "--to", "1987-12-31"], "", 2,
         "callsum: --from 1988 is later than --to 1987-12-31\nTry 'callsum --help'.\n"),
    told("a flag given a value", ["--all=yes"], "", 2, no_value("--all", "--all=yes")),
    Scenario("--all on a log of megabytes, read in parts at once", ["--all", "big.log", "c",
                                                                    "out.txt"],
             GREETING + given("big.log", "C", "out.txt") + progress("out.txt"),
             setup=lambda folder: write_bytes(folder.at("big.log"), log_in_parts()),
             reports=[("out.txt", report_in_parts())]),
]


# --- The names matched, and quiet runs

def only_carl():
    """dialogue_log() with the calls of Carl Dunn alone, in file order."""
    return (section_heading("from 01/06/88 to 01/05/88") +
            total_line("Carl Dunn", "555-0199", 2, 5, 1)).encode("ascii")


def alpha_by_year():
    return (section_heading("for 1987") + total_line("Alpha Books", "555-0101", 1, 90, 0) +
            "\r\n\r\n" + section_heading("for 1988") +
            total_line("Alpha Books", "555-0101", 1, 150, 0)).encode("ascii")


def empty_match():
    return ("callsum: empty text for --match: give a part of the names to summarise\n"
            "Try 'callsum --help'.\n")


MATCHES = [
    Scenario("--match of one name in another case", ["--match", "carl", "calls.log", "c",
                                                     "out.txt"],
             GREETING + given("calls.log", "C", "out.txt") + progress("out.txt"),
             reports=[("out.txt", only_carl())]),
    Scenario("--match= twice, by name and by number", ["--match=ALPHA", "calls.log", "m",
                                                       "--match=0199", "out.txt"],
             GREETING + given("calls.log", "M", "out.txt") + progress("out.txt"),
             reports=[dialogue_report_as("out.txt", "M")]),
    Scenario("--match of no name gives an empty report", ["--match", "Zed", "calls.log", "y",
                                                          "out.txt"],
             GREETING + given("calls.log", "Y", "out.txt") + progress("out.txt"),
             reports=[("out.txt", b"")]),
    told("an empty text for --match", ["--match=", "calls.log", "c", "out.txt"], "", 2,
         empty_match()),
    told("an empty text for --match as the next argument", ["--help", "--match", ""], "", 2,
         empty_match()),
    told("a missing text for --match", ["calls.log", "--match"], "", 2,
         "callsum: option '--match' needs a text\nTry 'callsum --help'.\n"),
]


def typed_quietly(title, arguments, steps, tail, report):
    """A quiet run at a terminal, which shows no greeting: only what it
    asks there."""
    return Scenario(title, ["--quiet"] + arguments,
                    "".join(before for before, _ in steps) + tail, keys=steps,
                    reports=[report])


QUIET_LOOP = ('while read log; do "$@" --quiet "$log" C "$log.rep"; echo "$log $?" >>statuses.txt; '
              'done')

QUIET = [
    Scenario("--quiet with all three arguments", ["--quiet", "calls.log", "c", "out.txt"], "",
             reports=[dialogue_report_as("out.txt", "C")]),
    Scenario("--quiet with the answers piped", ["--quiet"], "", answers=b"calls.log\nm\nout.txt\n",
             rest=b"", reports=[dialogue_report_as("out.txt", "M")]),
    Scenario("--quiet in a while read loop", [], "", answers=b"first.log\nmissing.log\nsecond.log\n",
             script=QUIET_LOOP, setup=loop_logs,
             errors="callsum: missing.log: " + NO_SUCH_FILE + "\n", rest=b"",
             reports=[dialogue_report_as("first.log.rep", "C"),
                      ("second.log.rep", example_report("C")),
                      ("statuses.txt", b"first.log 0\nmissing.log 2\nsecond.log 0\n")]),
    Scenario("--quiet in a while read loop without the report", [], "",
             answers=b"first.log\nsecond.log\n", setup=loop_logs, rest=b"",
             script=LOOP_WITHOUT_REPORT.replace('"$@" --', '"$@" --quiet --'),
             errors=("callsum: " + WITHOUT_REPORT + "\n") * 2,
             reports=[("statuses.txt", b"first.log 2\nsecond.log 2\n")]),
    Scenario("--quiet with the report on standard output", ["--quiet", "calls.log", "m", "-"],
             "", report_on_output=dialogue_report("M")),
    Scenario("--quiet with --match, the log on standard input and the report on standard output",
             ["--match", "books", "-", "y", "-", "--quiet"], "", answers=dialogue_log(), rest=b"",
             report_on_output=alpha_by_year()),
    Scenario("--quiet warns of the entries past 8000", ["--quiet", "calls.log", "c", "out.txt"],
             "", errors=left_out(37),
             setup=lambda folder: write_bytes(folder.at("calls.log"), crowded_log()),
             reports=[("out.txt", crowded_report())]),
    Scenario("--quiet tells a failed write", ["--quiet", "calls.log", "c", "/dev/full"], "",
             status=1, errors="Unable to write file /dev/full\n"),
    Scenario("--quiet and a piped log that does not open", ["--quiet"], "", status=2,
             answers=b"missing.log\n" + ANSWERS, rest=ANSWERS,
             errors="callsum: missing.log: " + NO_SUCH_FILE + "\n"),
    Scenario("--quiet and a piped menu answer that chooses nothing", ["--quiet"], "", status=2,
             answers=b"calls.log\nx\nY\nout.txt\n", rest=b"\nY\nout.txt\n",
             errors="callsum: " + MENU_REFUSAL + "\n"),
    Scenario("--quiet and piped input that ends at the menu", ["--quiet"], "", status=1,
             answers=b"calls.log\n",
             errors="callsum: standard input ended before the summary type was given\n"),
    told("a value for --quiet", ["--quiet=1"], "", 2, no_value("--quiet", "--quiet=1")),
    typed_quietly("--quiet asks at a terminal what is not given", ["calls.log"],
                  [(MENU, b"m"), ("M\n" + OUTPUT_PROMPT, b"out.txt\r")], "out.txt\n",
                  dialogue_report_as("out.txt", "M")),
    typed_quietly("--quiet shows a log argument refused at a terminal",
                  ["missing.log", "c", "out.txt"],
                  [(LOG_ARGUMENT + "missing.log" + NOT_FOUND + LOG_PROMPT, b"calls.log\r")],
                  "calls.log\n", dialogue_report_as("out.txt", "C")),
]


# --- Lines by time or calls, and the first N of each section

# (name, number, calls, seconds of each call): by name Anna, Bert, Carl,
# Dora; by time Carl and Dora (equal, in name order), Bert, Anna; by calls
# Bert, Carl and Dora, Anna.
RANKED = [("Anna Berg", "555-2001", 1, 60), ("Bert Lund", "555-2002", 3, 30),
          ("Carl Dunn", "555-0199", 2, 150), ("Dora Falk", "555-2004", 2, 150)]


def ranked_log():
    """The calls of RANKED in 1988, a name after the other."""
    lines = [LOG_HEADING]
    for name, number, calls, seconds in RANKED:
        for _ in range(calls):
            lines.append(entry_line(name, number, "03/14/88", "10:00:00",
                                    "10:%02d:%02d" % (seconds // 60, seconds % 60), "00:00:00"))
    return "".join(lines).encode("ascii")


def ranked_report(heading, order):
    """The report of ranked_log() with the lines of RANKED's `order`."""
    return (section_heading(heading) + "".join(
        total_line(*RANKED[i][:3], RANKED[i][2] * RANKED[i][3], 0) for i in order)).encode("ascii")


def ranked_json_problems(folder):
    """--json --top 1 --sort calls: Bert's row, the rest the other three."""
    document = json.loads(read_bytes(folder.at("out.json")))
    section = document["sections"][0]
    problems = []
    formats_test.expect(problems, "rows", [row["name"][:9] for row in section["rows"]],
                        ["Bert Lund"])
    formats_test.expect(problems, "rest", section["rest"],
                        {"names": 3, "calls": 5, "seconds": 660, "not_logged": 0})
    formats_test.expect(problems, "totals", section["totals"],
                        {"calls": 8, "seconds": 750, "not_logged": 0})
    formats_test.expect(problems, "sort and top", [document["selection"][key] for key in
                                                   ("sort", "top")], ["calls", 1])
    formats_test.expect(problems, "members", list(section), ["period", "year", "month", "rows",
                                                             "rest", "totals"])
    return problems


def ranked(title, arguments, letter, report, output=None):
    """A run on ranked.log that writes `report` (or, for None, checks
    standard output against `output`)."""
    name = "-" if output is not None else report[0]
    return Scenario(title, arguments, GREETING + given("ranked.log", letter, name) + progress(name),
                    setup=log_named("ranked.log", ranked_log()),
                    reports=[report] if output is None else [], report_on_output=output)


def refused_value(what, value, option, give):
    return "callsum: invalid %s '%s' for %s: give %s\nTry 'callsum --help'.\n" % (
        what, value, option, give)


ORDERS = "time, calls or name"
COUNTS = "a whole number from 1"

RANKED_LINES = [
    ranked("--sort time --top 2, the report on standard output",
           ["--sort", "time", "--top", "2", "ranked.log", "c", "-"], "C", None,
           output=ranked_report("from 03/14/88 to 03/14/88", [2, 3])),
    ranked("--sort=calls by year, equal ones in name order", ["--sort=calls", "ranked.log", "y",
                                                              "out.txt"], "Y",
           ("out.txt", ranked_report("for 1988", [1, 2, 3, 0]))),
    ranked("the last --sort and --top stand",
           ["--top", "1", "--sort", "calls", "--sort", "time", "--top=3", "ranked.log", "m",
            "out.txt"], "M", ("out.txt", ranked_report("for March, 1988", [2, 3, 1]))),
    ranked("--top alone keeps the name order", ["--top", "2", "ranked.log", "c", "out.txt"], "C",
           ("out.txt", ranked_report("from 03/14/88 to 03/14/88", [0, 1]))),
    ranked("--csv --sort time --top 1", ["--csv", "--sort", "time", "--top", "1", "ranked.log",
                                         "y", "out.csv"], "Y",
           ("out.csv", b"year,month,name,calls,seconds,total,not_logged\r\n"
                       b"1988,,Carl Dunn                     555-0199,2,300,0:05:00,0\r\n")),
    dataclasses.replace(
        ranked("--json --top 1 --sort calls gives the rest", ["--json", "--top", "1", "--sort",
                                                              "calls", "ranked.log", "m",
                                                              "out.json"], "M",
               ("out.json", None)), check=ranked_json_problems),
    dataclasses.replace(
        ranked("--html --top 3 tables the other name", ["--html", "--top", "3", "ranked.log", "c",
                                                        "out.html"], "C", ("out.html", None)),
        check=lambda folder: [] if b'<tr><th scope="row">1 other name</th><td>2</td>'
        b'<td>0:05:00</td><td>0</td></tr>' in read_bytes(folder.at("out.html")) else
        ["out.html has no row of 1 other name"]),
    told("another order", ["--sort", "size", "calls.log", "c", "out.txt"], "", 2,
         refused_value("order", "size", "--sort", ORDERS)),
    told("an order in capitals", ["--sort=TIME"], "", 2,
         refused_value("order", "TIME", "--sort", ORDERS)),
    told("a count of 0, before --help", ["--help", "--top", "0"], "", 2,
         refused_value("count", "0", "--top", COUNTS)),
    told("a negative count", ["--top=-5"], "", 2, refused_value("count", "-5", "--top", COUNTS)),
    told("a count that is no number", ["--top", "five", "calls.log", "c", "out.txt"], "", 2,
         refused_value("count", "five", "--top", COUNTS)),
    told("an empty count", ["--top="], "", 2, refused_value("count", "", "--top", COUNTS)),
    told("a missing order", ["--sort"], "", 2,
         "callsum: option '--sort' needs time, calls or name\nTry 'callsum --help'.\n"),
    told("a missing count", ["calls.log", "--top"], "", 2,
         "callsum: option '--top' needs a count\nTry 'callsum --help'.\n"),
]


# --- JSON and HTML

import formats_test  # noqa: E402  (the JSON's reading, shared with the format tests)


def put_example(folder):
    shutil.copyfile(EXAMPLE, folder.at("TELVANE.FON"))


def example_run(option, letter, suffix):
    """The example summarised by its own name: the same bytes on every
    host as the checked-in example."""
    report = "out." + suffix
    return Scenario("%s of the example by %s" % (option, letter),
                    [option, "TELVANE.FON", letter, report],
                    GREETING + given("TELVANE.FON", letter, report) + progress(report),
                    setup=put_example, reports=[(report, read_bytes(os.path.join(
                        SOURCE, "examples", "TELVANE." + letter + "." + suffix)))])


def json_agrees_with_csv(folder, stem, letter):
    rows = formats_test.csv_rows(read_bytes(folder.at("out.csv")))
    return formats_test.json_problems(read_bytes(folder.at("out.json")), rows, letter,
                                      formats_test.combined_span(stem + ".FON"))


def json_run(stem, letter):
    """The JSON of a golden log, read back against the CSV of the same host."""
    log = stem + ".FON"
    return Scenario("JSON of %s by %s" % (os.path.basename(stem), letter), [],
                    GREETING + given(log, letter, "out.csv") +
                    progress("out.csv", golden_warnings(stem, letter)) +
                    GREETING + given(log, letter, "out.json") +
                    progress("out.json", golden_warnings(stem, letter)),
                    script='"$@" --csv "%s" %s out.csv && "$@" --json "%s" %s out.json' %
                    (log, letter, log, letter),
                    reports=[("out.csv", None), ("out.json", None)],
                    check=lambda folder: json_agrees_with_csv(folder, stem, letter))


def two_formats(first, second):
    return "callsum: %s and %s cannot be used together\nTry 'callsum --help'.\n" % (first, second)


FORMATS = [example_run(option, letter, suffix) for option, suffix in
           [("--json", "json"), ("--html", "html")] for letter in "CYM"] + [
    json_run(stem, letter) for stem in golden_logs() for letter in "CYM"] + [
    Scenario("JSON on standard output is the JSON file", [],
             GREETING + given("TELVANE.FON", "Y", "out.json") + progress("out.json"),
             script='"$@" --json TELVANE.FON y - | cat >piped.json && '
                    '"$@" --json TELVANE.FON y out.json',
             errors=GREETING + given("TELVANE.FON", "Y", "-") + progress("-"), setup=put_example,
             reports=[("out.json", read_bytes(os.path.join(SOURCE, "examples", "TELVANE.Y.json"))),
                      ("piped.json", read_bytes(os.path.join(SOURCE, "examples",
                                                             "TELVANE.Y.json")))]),
    told("--csv and --json", ["--csv", "--json", "calls.log", "c", "out.txt"], "", 2,
         two_formats("--csv", "--json")),
    told("--html and --json, in either order", ["--html", "calls.log", "--json"], "", 2,
         two_formats("--json", "--html")),
    told("two formats win over --help", ["--help", "--html", "--csv"], "", 2,
         two_formats("--csv", "--html")),
    told("a format twice is one", ["--html", "--html", "--help"], USAGE),
]


# --- Years past 1999

CENTURY = os.path.join(SOURCE, "tests", "golden", "turn-of-century")
HEADING_TEXT = b"Summary of Telvane call log "


def text_sections(report):
    """The sections of a text report: (heading's period, the rest)."""
    parts = report.split(b"\r\n" + HEADING_TEXT)[1:]
    return [(part[:part.index(b"\r\n")].decode("latin-1"),
             part[part.index(b"\r\n"):].rstrip(b"\r\n") + b"\r\n") for part in parts]


def full_year_of(chars, first_year):
    """The full year of two characters from the first year, or None."""
    if not re.fullmatch(r"[0-9]{2}", chars):
        return None
    return first_year + (int(chars) - first_year) % 100


def read_from(report, first_year):
    """A text report by year or month of 19yy worked out anew for a first
    year: its sections ordered by their full years (those not of two
    digits after them, in their order), headed with the full year."""
    sections = []
    for period, rest in text_sections(report):
        chars = period[-2:]
        year = full_year_of(chars, first_year)
        shown = period if year is None else period[:-4] + str(year)
        sections.append(((year is None, year or 0), shown, rest))
    sections.sort(key=lambda section: section[0])  # stable: a year's months keep their order
    return b"\r\n\r\n".join(b"\r\n" + HEADING_TEXT + shown.encode("latin-1") + rest
                             for _, shown, rest in sections)


def log_lines_of(log, keep):
    """The log with only its heading lines and the calls whose mm/dd/yy
    `keep` takes."""
    lines = read_bytes(log).split(b"\r\n")
    kept = [line for line in lines if len(line) < 55 or keep(line[47:55].decode("latin-1"))]
    return b"\r\n".join(kept)


def first_year_run(first_year, letter, option="", suffix="txt"):
    """The log of 1979 to 2002 read from the first year: as its report of
    19yy worked out anew; the CSV, JSON and page against it."""
    report = "out." + suffix
    wanted = read_from(read_bytes(CENTURY + "." + letter + ".txt"), first_year)

    def problems(folder):
        data = read_bytes(folder.at(report))
        if suffix == "csv":
            return csv_problems(data, wanted, letter)
        found = []
        periods = [period for period, _ in text_sections(wanted)]
        if suffix == "html":
            expect_equal(found, "headings", re.findall(rb"<h2>([^<]*)</h2>", data),
                         [period[len("for "):].encode() for period in periods])
        elif suffix == "json":
            document = json.loads(data)
            expect_equal(found, "years", [section["year"] for section in document["sections"]],
                         [period[-4:] for period in periods])
            expect_equal(found, "first year", document["selection"]["first_year"], first_year)
        else:
            expect_equal(found, "report", data, wanted)
        return found

    arguments = ([option] if option else []) + ["--first-year", str(first_year),
                                                 CENTURY + ".FON", letter, report]
    return Scenario("%s --first-year %d by %s" % (option or "text", first_year, letter), arguments,
                    GREETING + given(CENTURY + ".FON", letter, report) + progress(report),
                    reports=[(report, None)], check=problems)


def window_of_2001(letter):
    """--from 2001 --to 2001-06 from 1980: the report of the log with the
    other calls removed by hand."""
    kept = log_lines_of(CENTURY + ".FON", lambda date: date[6:] == "01" and date[:2] <= "06")
    return Scenario("a window of 2001 from 1980 by %s" % letter, [],
                    GREETING + given("calls.log", letter, "window.txt") +
                    progress("window.txt", "2 call entries were left out: their dates cannot be"
                             " placed.\n") +
                    GREETING + given("kept.log", letter, "kept.txt") + progress("kept.txt"),
                    script='"$@" --from 2001 --to 2001-06 --first-year 1980 calls.log %s window.txt'
                           ' && "$@" --first-year 1980 kept.log %s kept.txt' % (letter, letter),
                    setup=lambda folder: (
                        shutil.copyfile(CENTURY + ".FON", folder.at("calls.log")),
                        write_bytes(folder.at("kept.log"), kept)),
                    reports=[("window.txt", None), ("kept.txt", None)],
                    check=lambda folder: [] if read_bytes(folder.at("window.txt")) == read_bytes(
                        folder.at("kept.txt")) else ["the window's report is not the kept calls'"])


def invalid_first_year(value):
    return ("callsum: invalid year '%s' for --first-year: give a year of 1900 to 2000\n"
            "Try 'callsum --help'.\n" % value)


YEARS = [first_year_run(first_year, letter, option, suffix)
         for first_year in (1980, 1950) for letter in "YM"
         for option, suffix in (("", "txt"), ("--csv", "csv"), ("--json", "json"),
                                ("--html", "html"))] + [
    Scenario("the combined report is the same from a first year", ["--first-year=1980",
                                                                   CENTURY + ".FON", "c", "out.txt"],
             GREETING + given(CENTURY + ".FON", "C", "out.txt") + progress("out.txt"),
             reports=[("out.txt", read_bytes(CENTURY + ".C.txt"))]),
    Scenario("the last --first-year stands", ["--first-year", "1900", "--first-year", "1980",
                                              CENTURY + ".FON", "y", "out.txt"],
             GREETING + given(CENTURY + ".FON", "Y", "out.txt") + progress("out.txt"),
             reports=[("out.txt", read_from(read_bytes(CENTURY + ".Y.txt"), 1980))]),
] + [window_of_2001(letter) for letter in "CYM"] + [
    told("a first year before 1900", ["--first-year", "1899", "calls.log", "c", "out.txt"], "", 2,
         invalid_first_year("1899")),
    told("a first year after 2000", ["--first-year=2001"], "", 2, invalid_first_year("2001")),
    told("a first year of five digits", ["--help", "--first-year", "19800"], "", 2,
         invalid_first_year("19800")),
    told("a first year that is no number", ["--first-year", "abc"], "", 2,
         invalid_first_year("abc")),
    told("a missing first year", ["--first-year"], "", 2,
         "callsum: option '--first-year' needs a year\nTry 'callsum --help'.\n"),
    told("a date past the first year's hundred years", ["--first-year", "1980", "--to", "2080"],
         "", 2, "callsum: invalid date '2080' for --to: give YYYY, YYYY-MM or YYYY-MM-DD of 1980"
         " to 2079 (the years of --first-year 1980)\nTry 'callsum --help'.\n"),
    told("a date past 1999 names --first-year", ["--from", "2003"], "", 2,
         invalid_date("2003", "--from")),
]


# --- Every call in CSV, JSON and HTML; the text report keeps 8000

def every_call_log(calls):
    """Calls to seven names over two years, by month."""
    return "".join(call_line("Name %d  555-01%02d" % (i % 7, i % 7),
                             "%02d/%02d/%02d" % (1 + i % 12, 1 + i % 28, 88 + i * 2 // calls),
                             "10:00:00", "10:00:%02d" % (i % 60)) for i in range(calls)
                   ).encode("ascii")


def warned(report, left):
    """The console of a text report past 8000 entries after the output
    name's line."""
    return ("\nReading ...\n" + left_out(left) + "Sorting entries ...\nWriting results...\n" +
            "Writing " + report + "\n")


def every_call_problems(folder, calls):
    """The CSV against the text report of every call, the JSON and the
    page against the CSV, and the text report without --all holding the
    first 8000."""
    data = read_bytes(folder.at("out.csv"))
    problems = csv_problems(data, read_bytes(folder.at("all.txt")), "M")
    rows = formats_test.csv_rows(data)
    expect_equal(problems, "calls in the CSV", sum(row[3] for row in rows), calls)
    log = every_call_log(calls).split(b"\r\n")
    first, last = log[0][47:55].decode("ascii"), log[calls - 1][47:55].decode("ascii")
    problems += formats_test.json_problems(read_bytes(folder.at("out.json")), rows, "M",
                                           (first, last))
    page = read_bytes(folder.at("out.html")).decode("utf-8")
    expect_equal(problems, "rows of the page", page.count("<tr><td>"), len(rows))
    expect_equal(problems, "calls of the page", '<p class="totals">%d calls, ' % calls in page,
                 True)
    kept = sum(total[2] for total in text_totals(read_bytes(folder.at("out.txt"))))
    expect_equal(problems, "calls of the text report", kept, 8000)
    return problems


def every_call(calls):
    formats = [("--csv", "out.csv"), ("--json", "out.json"), ("--html", "out.html"),
               ("", "out.txt"), ("--all", "all.txt")]
    console = "".join(GREETING + given("big.log", "M", report) +
                      (warned(report, calls - 8000) if report == "out.txt" else
                       progress(report)) for _, report in formats)
    return Scenario("CSV, JSON and HTML hold every one of %d calls, the text report 8000" % calls,
                    [], console,
                    script=" && ".join('"$@" %s big.log m %s' % format for format in formats),
                    setup=lambda folder: write_bytes(folder.at("big.log"), every_call_log(calls)),
                    reports=[(report, None) for _, report in formats],
                    check=lambda folder: every_call_problems(folder, calls))


EVERY_CALL = [every_call(8001), every_call(100000)]


# --- The log's text in UTF-8

def upper_names():
    """Name parts of every byte from 128 to 255, beside a quote, a comma
    and control characters, one of them running past the name column."""
    names = [bytes(range(128 + 32 * k, 160 + 32 * k)) + b" 555-01%02d" % k for k in range(4)]
    return names + [b'\x01\x7f "Caf\x82", M\x81ller'.ljust(44) + b"\x82\x83\x84"]


def upper_log():
    return b"".join(name.ljust(46) + b" %02d/11/88 10:00:00 10:01:00 00:01:00\r\n" % (1 + n % 2)
                    for n, name in enumerate(upper_names() * 2))


def line_up_problems(report, decoding, names_decoding, what):
    """Every total line of the report, decoded, names its name part in the
    46 characters of the name column, then its figures."""
    problems = []
    shown = [name[:46].decode(names_decoding).ljust(46) for name in upper_names()]
    lines = [line for line in report.decode(decoding).split("\r\n") if line[:46] in shown]
    expect_equal(problems, what + " total lines", len(lines), 2 * len(shown))
    for line in lines:
        expect_equal(problems, what + " line " + repr(line),
                     (line[:46] in shown, line[46:48], len(line)), (True, "  ", 73))
    return problems


def utf8_problems(folder):
    problems = []
    for plain, utf8 in [("plain.txt", "out.txt"), ("plain.csv", "out.csv")]:
        expect_equal(problems, utf8 + " as the code page's characters", read_bytes(folder.at(utf8)),
                     read_bytes(folder.at(plain)).decode("cp437").encode("utf-8"))
    problems += line_up_problems(read_bytes(folder.at("plain.txt")), "latin-1", "latin-1", "bytes")
    problems += line_up_problems(read_bytes(folder.at("out.txt")), "utf-8", "cp437", "UTF-8")
    rows = list(csv.reader(io.StringIO(read_bytes(folder.at("out.csv")).decode("utf-8"),
                                       newline="")))
    document = json.loads(read_bytes(folder.at("out.json")).decode("utf-8"))
    expect_equal(problems, "the CSV's names are the JSON's", [unguarded(row[2]) for row in rows[1:]],
                 [row["name"] for section in document["sections"] for row in section["rows"]])
    return problems


UTF8_RUNS = [("--utf8", "out.txt"), ("", "plain.txt"), ("--csv --utf8", "out.csv"),
             ("--csv", "plain.csv"), ("--utf8 --json", "out.json")]

UTF8 = [
    Scenario("names of every upper byte with and without --utf8", [],
             "".join(GREETING + given("upper.log", "M", report) + progress(report)
                     for _, report in UTF8_RUNS),
             script=" && ".join('"$@" %s upper.log m %s' % run for run in UTF8_RUNS),
             setup=lambda folder: write_bytes(folder.at("upper.log"), upper_log()),
             reports=[(report, None) for _, report in UTF8_RUNS], check=utf8_problems),
]


# --- By day, week and quarter

# Calls from the last Sunday of 1986 into the second week of 1987, whose
# first week begins on Monday, December 29, 1986; a leap day; and five
# dates that are none: February 29 of 1987, months 00 and 13, days 00
# and 32. (name, number, date, on line, off line)
CALENDAR_CALLS = [
    ("Night Owl BBS", "555-0110", "12/28/86", "21:00:00", "21:10:00"),
    ("Night Owl BBS", "555-0110", "12/29/86", "21:00:00", "21:20:00"),
    ("Pine Ridge Data", "555-0193", "12/31/86", "23:50:00", "00:10:00"),
    ("Leap Node", "555-0101", "02/29/87", "10:00:00", "10:03:00"),
    ("night owl bbs", "555-0110", "01/01/87", "21:00:00", "21:05:00"),
    ("Odd Month", "555-0102", "00/10/87", "10:00:00", "10:04:00"),
    ("Pine Ridge Data", "555-0193", "01/04/87", "22:00:00", "22:30:00"),
    ("Odd Month", "555-0102", "13/10/87", "10:00:00", "10:04:00"),
    ("Pine Ridge Data", "555-0193", "01/05/87", "08:00:00", "08:01:00"),
    ("Odd Day", "555-0103", "03/00/87", "10:00:00", "10:06:00"),
    ("Odd Day", "555-0103", "03/32/87", "10:00:00", "10:06:00"),
    ("Leap Node", "555-0101", "02/29/88", "10:00:00", "10:02:00"),
]
CALENDAR_UNPLACED = "5 call entries were left out: their dates cannot be placed.\n"


def calendar_log():
    return (LOG_HEADING + "".join(entry_line(name, number, date, on, off, "00:00:00")
                                  for name, number, date, on, off in CALENDAR_CALLS)).encode("ascii")


def by_week():
    """The text report by week, worked out by hand: a name's calls of the
    week's December and January days make one line, which the first of
    them in the report's order, of January, spells."""
    return (section_heading("for the week of December 22, 1986") +
            total_line("Night Owl BBS", "555-0110", 1, 600, 0) + "\r\n\r\n" +
            section_heading("for the week of December 29, 1986") +
            total_line("night owl bbs", "555-0110", 2, 1500, 0) +
            total_line("Pine Ridge Data", "555-0193", 2, 3000, 0) + "\r\n\r\n" +
            section_heading("for the week of January 5, 1987") +
            total_line("Pine Ridge Data", "555-0193", 1, 60, 0) + "\r\n\r\n" +
            section_heading("for the week of February 29, 1988") +
            total_line("Leap Node", "555-0101", 1, 120, 0)).encode("ascii")


def calendar_csv_rows(data):
    rows = list(csv.reader(io.StringIO(data.decode("ascii"), newline="")))
    assert rows[0] == ["period", "name", "calls", "seconds", "total", "not_logged"], rows[0]
    return rows[1:]


def summed(rows, place):
    """CSV rows by day, week or quarter summed by the period `place` puts
    each in and by name, a to z folded."""
    sums = collections.Counter()
    for period, name, calls, seconds, _, not_logged in rows:
        for figure, value in (("calls", calls), ("seconds", seconds), ("not_logged", not_logged)):
            sums[(place(period), name.upper(), figure)] += int(value)
    return sums


def week_of(day):
    year, week, _ = datetime.date.fromisoformat(day).isocalendar()
    return "%d-W%02d" % (year, week)


def quarter_of(day):
    return "%s-Q%d" % (day[:4], (int(day[5:7]) + 2) // 3)


def week_and_quarter_problems(folder):
    """The days' CSV rows summed by their weeks and quarters, as Python's
    calendar places them, are the weeks' and the quarters' rows summed by
    name."""
    rows = {letter: calendar_csv_rows(read_bytes(folder.at(letter + ".csv"))) for letter in "DWQ"}
    problems = []
    for letter, place in (("W", week_of), ("Q", quarter_of)):
        expect_equal(problems, letter + " sums of the days", summed(rows["D"], place),
                     summed(rows[letter], lambda period: period))
    return problems


def calendar_json_problems(folder):
    document = json.loads(read_bytes(folder.at("out.json")))
    problems = []
    expect_equal(problems, "summary", document["summary"], "quarter")
    expect_equal(problems, "unplaced", document["unplaced"], 5)
    expect_equal(problems, "periods", [(section["period"], section["year"], section["month"])
                                       for section in document["sections"]],
                 [("1986-Q4", None, None), ("1987-Q1", None, None), ("1988-Q1", None, None)])
    expect_equal(problems, "span", (document["earliest"], document["latest"]),
                 ("1986-12-28", "1988-02-29"))
    return problems


def put_calendar_log(folder):
    write_bytes(folder.at("calls.log"), calendar_log())


def calendar_run(title, arguments, letter, report, **fields):
    return Scenario(title, arguments + ["calls.log", letter, report],
                    GREETING + given("calls.log", letter[0].upper(), report) +
                    progress(report, CALENDAR_UNPLACED), setup=put_calendar_log, **fields)


CALENDAR_SCRIPT = " && ".join('"$@" --csv calls.log %s %s.csv' % (letter.lower(), letter)
                              for letter in "DWQ")

CALENDAR = [
    calendar_run("by week across a year", [], "w", "out.txt", reports=[("out.txt", by_week())]),
    calendar_run("by day as CSV", ["--csv"], "Day", "out.csv", reports=[("out.csv", (
        "period,name,calls,seconds,total,not_logged\r\n"
        "1986-12-28,Night Owl BBS                 555-0110,1,600,0:10:00,0\r\n"
        "1986-12-29,Night Owl BBS                 555-0110,1,1200,0:20:00,0\r\n"
        "1986-12-31,Pine Ridge Data               555-0193,1,1200,0:20:00,0\r\n"
        "1987-01-01,night owl bbs                 555-0110,1,300,0:05:00,0\r\n"
        "1987-01-04,Pine Ridge Data               555-0193,1,1800,0:30:00,0\r\n"
        "1987-01-05,Pine Ridge Data               555-0193,1,60,0:01:00,0\r\n"
        "1988-02-29,Leap Node                     555-0101,1,120,0:02:00,0\r\n").encode("ascii"))]),
    calendar_run("by quarter as JSON", ["--json"], "q", "out.json", reports=[("out.json", None)],
                 check=calendar_json_problems),
    Scenario("a week's and a quarter's totals are their days'", [],
             "".join(GREETING + given("calls.log", letter, letter + ".csv") +
                     progress(letter + ".csv", CALENDAR_UNPLACED) for letter in "DWQ"),
             script=CALENDAR_SCRIPT, setup=put_calendar_log,
             reports=[(letter + ".csv", None) for letter in "DWQ"],
             check=week_and_quarter_problems),
    Scenario("by quarter from a pipe, quietly", ["--quiet", "-", "q", "-"], "",
             answers=calendar_log(), rest=b"", errors=CALENDAR_UNPLACED,
             report_on_output=(section_heading("for October to December, 1986") +
                               total_line("Night Owl BBS", "555-0110", 2, 1800, 0) +
                               total_line("Pine Ridge Data", "555-0193", 1, 1200, 0) +
                               "\r\n\r\n" + section_heading("for January to March, 1987") +
                               total_line("night owl bbs", "555-0110", 1, 300, 0) +
                               total_line("Pine Ridge Data", "555-0193", 2, 1860, 0) +
                               "\r\n\r\n" + section_heading("for January to March, 1988") +
                               total_line("Leap Node", "555-0101", 1, 120, 0)).encode("ascii")),
]


# --- At a terminal

def typed(title, arguments, steps, tail, status=1, report=None):
    """A run at a terminal: steps of (what is shown since the step before,
    the keys typed then), and what is shown after the last."""
    shown = GREETING + "".join(before for before, _ in steps) + tail
    return Scenario(title, arguments, shown, status=status, keys=steps,
                    reports=[report] if report else [])


def key_at_the_log_prompt(key, sequence, typed_text, hosts=BOTH):
    """A key typed between two k at the log prompt: it types the character
    of its scan code, if any. The log of that name is there, so the run
    goes on and writes the combined summary."""
    log = "k" + typed_text + "k.log"
    return dataclasses.replace(
        typed("%s at a prompt" % key, [],
              [(LOG_PROMPT, b"k" + sequence + b"k.log\r"), (log + MENU, b"c"),
               ("C\n" + OUTPUT_PROMPT, b"\r")],
              "LOG.ALL\n" + progress("LOG.ALL"), status=0,
              report=dialogue_report_as("LOG.ALL", "C")),
        setup=lambda folder: write_bytes(folder.at(log), dialogue_log()), hosts=hosts)


def broken_at_keys(title, arguments, steps, tail):
    """A run at a terminal that Esc or Ctrl-C ends: the open line is ended,
    so that the shell's prompt starts at the left margin, and the status
    is 1."""
    return typed(title, arguments, steps, tail + "\n")


TYPED = [
    # Backspace on the empty line writes nothing; the erase key (127) takes
    # back the x; F12 means nothing at a prompt.
    # Right arrow at the menu is the codes 0 and 77, and 77 is M; Left arrow
    # in both forms gives the codes 0 and 75, and 75 types K.
    typed("typed answers with editing and cursor keys", [],
          [(LOG_PROMPT, b"\x08calls.lox\x7fg\x1b[24~\r"),
           ("calls.lox\b \bg" + MENU, b"x\x1b[C"),
           ("M\n" + OUTPUT_PROMPT, b"\x1b[Deyx\x08\x1bOD.txt\r")],
          "Keyx\b \bK.txt\n" + progress("KeyK.txt"), status=0,
          report=dialogue_report_as("KeyK.txt", "M")),
    # Down and Left at the menu are no choice, Right is M. F6 and F7 type @
    # and A, Home G and Up H; F11 and F12 mean nothing.
    typed("typed answers with function keys", [],
          [(LOG_PROMPT, b"callz\x7fs.log\r"), ("callz\b \bs.log" + MENU, b"\x1b[B\x1b[D\x1b[C"),
           ("M\n" + OUTPUT_PROMPT, b"o\x1b[Dut\x1b[17~\x1b[18~\x1b[H\x1b[23~\x1b[A\x1b[24~\r")],
          "oKut@AGH\n" + progress("oKut@AGH"), status=0,
          report=dialogue_report_as("oKut@AGH", "M")),
    key_at_the_log_prompt("Up", b"\x1b[A", "H"),
    key_at_the_log_prompt("Home", b"\x1b[H", "G"),
    key_at_the_log_prompt("Left in ESC O form", b"\x1bOD", "K"),
    key_at_the_log_prompt("F1", b"\x1bOP", ";"),
    key_at_the_log_prompt("F3", b"\x1bOR", "="),
    key_at_the_log_prompt("F5", b"\x1b[15~", "?", hosts=(NATIVE,)),  # no name on Windows holds ?
    key_at_the_log_prompt("Delete", b"\x1b[3~", "S"),
    key_at_the_log_prompt("F11", b"\x1b[23~", ""),
    # A terminal's sequence for a key held with Shift or Ctrl is swallowed;
    # a Windows console gives such a key's code 0 and its scan code.
    key_at_the_log_prompt("Shift-Up", b"\x1b[1;2A", "", hosts=(NATIVE,)),
    key_at_the_log_prompt("Shift-Up", b"\x1b[1;2A", "H", hosts=(WINE,)),
    key_at_the_log_prompt("Ctrl-Right", b"\x1b[1;5C", "", hosts=(NATIVE,)),
    key_at_the_log_prompt("Ctrl-Right", b"\x1b[1;5C", "t", hosts=(WINE,)),
    key_at_the_log_prompt("paste start", b"\x1b[200~", ""),
    # Under Wine a key next to a Ctrl-Z is lost on its way to the program.
    key_at_the_log_prompt("Ctrl-Z", b"\x1a", "", hosts=(NATIVE,)),
    # At a terminal a refused argument is asked for again, and - as the log
    # must have the others given there too.
    typed("a missing log argument asked for again", ["missing.log", "c", "out.txt"],
          [(LOG_ARGUMENT + "missing.log" + NOT_FOUND + LOG_PROMPT, b"calls.log\r")],
          "calls.log" + MENU + "C\n" + TO_OUT + progress("out.txt"), status=0,
          report=dialogue_report_as("out.txt", "C")),
    typed("the report asked for at a terminal", ["calls.log", "m"],
          [(FROM_ARGUMENT + "M\n" + OUTPUT_PROMPT, b"out.txt\r")],
          "out.txt\n" + progress("out.txt"), status=0, report=dialogue_report_as("out.txt", "M")),
    Scenario("- as the log and no report at a terminal", ["-", "c"],
             "callsum: " + WITH_BOTH_GIVEN + "\n", status=2, keys=[]),
    broken_at_keys("a lone Esc after a name", [], [(LOG_PROMPT, b"calls\x1b")], "calls"),
    broken_at_keys("Ctrl-C at the log prompt", [], [(LOG_PROMPT, b"calls\x03")], "calls"),
    broken_at_keys("Ctrl-C after the 80th key was ignored", [],
                   [(LOG_PROMPT, b"a" * 80 + b"\x7fb\r\x03")],
                   "a" * 79 + "\b \bb" + NOT_FOUND + LOG_PROMPT),
    broken_at_keys("Ctrl-C at the menu", ["calls.log"], [(FROM_ARGUMENT, b"\x03")], ""),
    broken_at_keys("Ctrl-C at the menu after a typed name", [],
                   [(LOG_PROMPT, b"calls.log\r"), ("calls.log" + MENU, b"\x03")], ""),
    broken_at_keys("a lone Esc at the menu", ["calls.log"], [(FROM_ARGUMENT, b"\x1b")], ""),
    broken_at_keys("a lone Esc at the output prompt", ["calls.log", "c"],
                   [(FROM_ARGUMENT + "C\n" + OUTPUT_PROMPT, b"out.txt\x1b")], "out.txt"),
    broken_at_keys("Esc at the output prompt after typed answers", [],
                   [(LOG_PROMPT, b"calls.log\r"), ("calls.log" + MENU, b"y"),
                    ("Y\n" + OUTPUT_PROMPT, b"out\x1b")], "out"),
    broken_at_keys("Ctrl-C at the output prompt", ["calls.log", "c"],
                   [(FROM_ARGUMENT + "C\n" + OUTPUT_PROMPT, b"out.txt\x03")], "out.txt"),
]

SCENARIOS = (DIALOGUE + REFUSED + REASONS + ALL_OR_NONE + BREAKS + GOLDEN + FAULTS + HOSTILE +
             ODD_NAMES + OPTIONS + SCRIPTS + CSV + STRETCHES + EVERY_CALL + UTF8 + MATCHES + QUIET +
             RANKED_LINES + FORMATS + YEARS + CALENDAR + TYPED)


# --- The hosts

def first_program(names):
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    return None


class NativeHost:
    name = NATIVE
    reasons = {NO_SUCH_FILE: os.strerror(errno.ENOENT), IS_A_FOLDER: os.strerror(errno.EISDIR),
               NOT_A_FOLDER: os.strerror(errno.ENOTDIR), NO_PERMISSION: os.strerror(errno.EACCES),
               ONLY_BLANKS: os.strerror(errno.ENOENT), CONTROL_IN_NAME: os.strerror(errno.ENOENT)}

    def __init__(self, program):
        self.command = [os.path.abspath(program)]
        self.env = dict(os.environ)

    def start(self):
        pass

    def stop(self):
        pass

    def console(self, text):
        """Console text as the program writes it on this host."""
        return text.encode("latin-1")

    def await_keys_wanted(self, terminal, shown):
        """Waits until the terminal shows `shown` and is in key mode."""
        wanted = with_cr_lf(shown).encode("latin-1")
        return (terminal.wait_until(lambda: terminal.output.startswith(wanted)) and
                terminal.wait_until(lambda: in_key_mode(termios.tcgetattr(terminal.master))))

    def terminal_problems(self, terminal, console):
        problems = ["a fresh terminal should echo and edit lines"] if in_key_mode(
            terminal.initial) else []
        expect_equal(problems, "terminal", terminal.output,
                     with_cr_lf(console).encode("latin-1"))
        now = termios.tcgetattr(terminal.master)
        for index, what in [(0, "input modes"), (1, "output modes"), (3, "local modes"),
                            (6, "control characters")]:
            expect_equal(problems, "the terminal's " + what + " given back", now[index],
                         terminal.initial[index])
        return problems


def in_key_mode(settings):
    return settings[3] & (termios.ECHO | termios.ICANON | termios.ISIG) == 0


CSI = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")


class WineHost:
    name = WINE
    # Wine's words for ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED (a folder
    # does not open as a file), ERROR_PATH_NOT_FOUND and ERROR_INVALID_NAME.
    reasons = {NO_SUCH_FILE: "File not found.", IS_A_FOLDER: "Access denied.",
               NOT_A_FOLDER: "Path not found.", NO_PERMISSION: "Access denied.",
               ONLY_BLANKS: "Path not found.", CONTROL_IN_NAME: "Invalid name."}

    def __init__(self, exe):
        loader = first_program(["wine", "wine64", "/usr/lib/wine/wine64"])
        if loader is None:
            sys.exit("e2e.py: Wine is not installed")
        setarch = first_program(["setarch"])
        if setarch is None:
            sys.exit("e2e.py: setarch is not installed")
        # Wine's loader is built to sit at a fixed address, and the
        # preloader that would keep free the addresses Windows has fixed
        # uses for is not installed with it here. The kernel then puts the
        # loader's heap anywhere in the gigabyte above the loader, and about
        # one start in four thousand that heap covers 0x7ffe0000, the page
        # of Windows' shared user data: Wine ends with status 1 before the
        # program runs ("failed to map the shared user data"). Without
        # address randomisation the heap starts right after the loader, on
        # every start.
        self.loader = [setarch, platform.machine(), "--addr-no-randomize", loader]
        self.server = first_program(["wineserver", "/usr/lib/wine/wineserver64",
                                     "/usr/lib/wine/wineserver"])
        self.exe = os.path.abspath(exe)
        self.command = self.loader + [self.exe]
        self.prefix = tempfile.mkdtemp(prefix="callsum-wine-")
        self.keeper = None
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=", TERM="xterm")

    def start(self):
        # One server for all runs: one started by a run would inherit its
        # limits, such as the file size limit of a report cut short.
        if self.server:
            subprocess.run([self.server, "-p"], env=self.env, stderr=subprocess.DEVNULL)
        subprocess.run(self.loader + ["wineboot", "--init"], env=self.env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300)
        # Wine's desktop process goes a few seconds after the last program;
        # starting it again for a console takes seconds more. A command
        # interpreter waiting on a pipe keeps it until the end.
        self.keeper = subprocess.Popen(self.loader + ["cmd.exe"], env=self.env,
                                       stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)

    def stop(self):
        if self.keeper:
            self.keeper.stdin.close()
            try:
                self.keeper.wait(timeout=RUN_LIMIT_S)
            except subprocess.TimeoutExpired:
                self.keeper.kill()
        if self.server:
            subprocess.run([self.server, "-k"], env=self.env, stderr=subprocess.DEVNULL)
            subprocess.run([self.server, "-w"], env=self.env, stderr=subprocess.DEVNULL)
        shutil.rmtree(self.prefix, ignore_errors=True)

    def console(self, text):
        return with_cr_lf(text).encode("latin-1")

    def await_keys_wanted(self, terminal, shown):
        """Waits until the console's screen has shown the last line of
        `shown` as often as `shown` holds it, then lets the program settle
        at its key read. The screen is drawn with cursor control, and runs
        of blanks may be drawn as cursor moves, so only the line's text up
        to its first two blanks counts."""
        mark = shown.split("\n")[-1].split("  ")[0].rstrip().encode("latin-1")
        count = shown.count(mark.decode("latin-1"))

        def seen():
            return CSI.sub(b"", terminal.output).replace(b"\r", b"").count(mark) >= count
        ready = terminal.wait_until(seen)
        terminal.read_for(0.5)
        return ready

    def terminal_problems(self, terminal, console):
        return []


# --- Runs

class Folder:
    """A temporary folder with the usual files: the dialogue log as
    calls.log and TELVANE.FON and under the longest name, and an empty
    folder sub."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="callsum-e2e-")
        for name in ["calls.log", "TELVANE.FON", LONGEST_NAME]:
            write_bytes(self.at(name), dialogue_log())
        os.mkdir(self.at("sub"))

    # Names are bytes on disk: a name's characters here are its bytes.
    def at(self, name):
        return os.path.join(self.path.encode(), name.encode("latin-1"))

    def names(self):
        return sorted(name.decode("latin-1") for name in os.listdir(self.path.encode()))

    def files(self):
        """The names of the regular files, without links."""
        return [name for name in self.names()
                if os.path.isfile(self.at(name)) and not os.path.islink(self.at(name))]

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


def file_limiter(limit):
    if limit is None:
        return None

    def limit_files():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, resource.RLIM_INFINITY))
    return limit_files


@dataclasses.dataclass
class Ending:
    status: Optional[int]  # None: killed at the time limit
    output: bytes = b""
    errors: bytes = b""
    rest: bytes = b""      # what was left unread in the pipe


def command_line(host, arguments):
    """The host's command with the arguments, each character as its byte."""
    return host.command + [argument.encode("latin-1") for argument in arguments]


def run_piped(host, folder, scenario):
    """Runs with the answers in a pipe, or /dev/null as standard input;
    what the run leaves in the pipe is what the next command would read."""
    if scenario.answers is None:
        source = os.open(os.devnull, os.O_RDONLY)
    else:
        source, sink = os.pipe()
        os.write(sink, scenario.answers)  # short: it fits the pipe
        os.close(sink)
    words = command_line(host, scenario.arguments)
    if scenario.script is not None:
        words = ["sh", "-c", scenario.script, "sh"] + words
    try:
        child = subprocess.Popen(words, cwd=folder.path, env=host.env, stdin=source,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 preexec_fn=file_limiter(scenario.file_limit))
        try:
            output, errors = child.communicate(timeout=RUN_LIMIT_S)
        except subprocess.TimeoutExpired:
            child.kill()
            child.communicate()
            return Ending(None)
        rest = b""
        while scenario.answers is not None:
            chunk = os.read(source, 65536)
            if not chunk:
                break
            rest += chunk
        return Ending(child.returncode, output, errors, rest)
    finally:
        os.close(source)


class Terminal:
    """The program at a fresh 24 by 80 pseudo-terminal that echoes and
    edits lines (on Wine, a console)."""

    def __init__(self, host, folder, arguments):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        self.initial = termios.tcgetattr(slave)
        self.output = b""
        self.closed = False
        self.child = subprocess.Popen(command_line(host, arguments), cwd=folder.path, env=host.env,
                                      stdin=slave, stdout=slave, stderr=slave,
                                      start_new_session=True,
                                      preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.deadline = time.monotonic() + RUN_LIMIT_S

    def read_for(self, seconds):
        """Takes what the program writes within seconds."""
        ready, _, _ = select.select([self.master], [], [], max(seconds, 0))
        if not ready:
            return
        try:
            chunk = os.read(self.master, 65536)
        except OSError:  # EIO once the program's side is closed
            chunk = b""
        self.output += chunk
        self.closed = chunk == b""

    def wait_until(self, condition):
        while not condition():
            if self.closed or time.monotonic() > self.deadline:
                return False
            self.read_for(0.02)
        return True

    def type(self, keys):
        os.write(self.master, keys)

    def finish(self):
        """Reads to the end of what the program writes and reaps it; the exit
        status, or None when it had to be killed."""
        while not self.closed and time.monotonic() < self.deadline:
            self.read_for(0.2)
            if self.child.poll() is not None:
                self.read_for(0.2)
                break
        try:
            return self.child.wait(timeout=max(self.deadline - time.monotonic(), 0))
        except subprocess.TimeoutExpired:
            self.child.kill()
            self.child.wait()
            return None

    def close(self):
        os.close(self.master)


def run_typed(host, folder, scenario):
    """Types the scenario's keys; the ending and the terminal's problems."""
    terminal = Terminal(host, folder, scenario.arguments)
    problems = []
    shown = "" if "--quiet" in scenario.arguments else GREETING
    for before, keys in scenario.keys:
        shown += before
        if not host.await_keys_wanted(terminal, shown):
            problems.append("never ready for keys after %r; shown: %r" % (shown, terminal.output))
            terminal.child.kill()
            break
        terminal.type(keys)
    status = terminal.finish()
    problems += host.terminal_problems(terminal, scenario.console)
    terminal.close()
    return Ending(status), problems


def expect_equal(problems, what, got, wanted):
    if got != wanted:
        problems.append("%s: got %r, wanted %r" % (what, got, wanted))


def console_problems(host, scenario, ending):
    """What is wrong with the run's standard output and error."""
    problems = []
    errors = host.console(scenario.errors)
    console = b"" if isinstance(scenario.console, list) else host.console(scenario.console)
    if scenario.report_on_output is not None:
        expect_equal(problems, "the report on standard output", ending.output,
                     scenario.report_on_output)
        expect_equal(problems, "console on standard error", ending.errors, console + errors)
        return problems
    if isinstance(scenario.console, list):
        # The usage text is written as a report is: the same bytes on both hosts.
        problems += pieces_problems(ending.output,
                                    [text.encode("latin-1") for text in scenario.console])
    else:
        expect_equal(problems, "console", ending.output, console)
    expect_equal(problems, "standard error", ending.errors, errors)
    return problems


def pieces_problems(output, pieces):
    """What is wrong with an output that must hold the pieces in turn and
    no greeting."""
    problems = ["the greeting is shown"] if GREETING.encode("ascii") in output else []
    at = 0
    for piece in pieces:
        found = output.find(piece, at)
        if found < 0:
            return problems + ["%r is missing after %r in %r" % (piece, output[:at], output)]
        at = found + len(piece)
    return problems


def run_scenario(host, scenario):
    """The problems found in one run of the scenario."""
    folder = Folder()
    try:
        scenario = placed_in(scenario, folder.path)
        scenario = in_words_of(host, scenario)
        if scenario.setup:
            scenario.setup(folder)
        before = folder.names()
        written = dict(scenario.reports)
        kept = {name: read_bytes(folder.at(name)) for name in folder.files()
                if name not in scenario.gone and name not in written}
        if scenario.keys is None:
            ending = run_piped(host, folder, scenario)
            problems = console_problems(host, scenario, ending)
            if scenario.rest is not None:
                expect_equal(problems, "input left for the next command", ending.rest,
                             scenario.rest)
        else:
            ending, problems = run_typed(host, folder, scenario)
        expect_equal(problems, "status", ending.status, scenario.status)
        expect_equal(problems, "files",
                     folder.names(), sorted(set(before + list(written)) - set(scenario.gone)))
        problems += ["%s differs from the expected bytes" % name for name, data in written.items()
                     if data is not None and os.path.isfile(folder.at(name)) and
                     read_bytes(folder.at(name)) != data]
        expect_equal(problems, "files in sub", os.listdir(folder.at("sub")), [])
        problems += ["%s was changed" % name for name, data in kept.items()
                     if name in folder.files() and read_bytes(folder.at(name)) != data]
        if scenario.check:
            problems += guarded(scenario.check, folder)
        return problems
    finally:
        folder.remove()


def guarded(step, *arguments):
    """The problems that step returns, where anything that goes wrong in it
    (a file the run should have written and did not, a run that cannot
    start) is one more problem, not the end of the table."""
    try:
        return step(*arguments)
    except Exception as error:  # noqa: BLE001  (every failure is the scenario's)
        where = traceback.extract_tb(error.__traceback__)[-1]
        return ["stopped by %s: %s (%s, line %d)" % (type(error).__name__, error,
                                                    os.path.basename(where.filename),
                                                    where.lineno)]


def in_words_of(host, scenario):
    """The scenario with the host's own words for each reason it names."""
    errors = scenario.errors
    for reason, words in host.reasons.items():
        errors = errors.replace(reason, words)
    return dataclasses.replace(scenario, errors=errors)


def placed_in(scenario, folder_path):
    """The scenario with the folder's own path where it names it."""
    def placed(text):
        return (text.replace(WINDOWS_FOLDER, "Z:" + folder_path.replace("/", "\\"))
                .replace("FOLDER/", folder_path + "/"))
    return dataclasses.replace(scenario, arguments=[placed(a) for a in scenario.arguments],
                               console=[placed(text) for text in scenario.console]
                               if isinstance(scenario.console, list) else placed(scenario.console))


# --- The program stands alone

# What every Windows has: the program may need no other DLL beside it.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll"}


def needs_no_dll_beside_it(exe):
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], stdout=subprocess.PIPE,
                          text=True, check=False)
    needed = re.findall(r"DLL Name: (\S+)", dump.stdout)
    problems = [] if needed else ["no imports found: %s" % dump.stdout[:200]]
    return problems + ["needs " + name for name in needed if name.lower() not in SYSTEM_DLLS]


def main():
    arguments = sys.argv[1:]
    on_wine = arguments[:1] == ["--wine"]
    if on_wine:
        arguments = arguments[1:]
    if len(arguments) != 1:
        sys.exit(__doc__.split("\n\n")[-1])
    host = WineHost(arguments[0]) if on_wine else NativeHost(arguments[0])
    failed = passed = skipped = 0

    def tally(title, problems):
        nonlocal failed, passed
        if problems:
            failed += 1
            print("FAIL " + title)
            for problem in problems:
                print("    " + problem)
        else:
            passed += 1

    def host_started():
        host.start()
        return []

    started = time.monotonic()
    try:
        # A host that does not start is one failure, and no scenario runs.
        not_started = guarded(host_started)
        if not_started:
            tally("the %s host starts" % host.name, not_started)
        elif on_wine:
            tally("callsum.exe needs no DLL beside it", guarded(needs_no_dll_beside_it, host.exe))
        for scenario in [] if not_started else SCENARIOS:
            if host.name not in scenario.hosts:
                continue
            why_not = scenario.needs() if scenario.needs else None
            if why_not:
                skipped += 1
                print("SKIP %s: %s" % (scenario.title, why_not))
                continue
            tally(scenario.title, guarded(run_scenario, host, scenario))
    finally:
        host.stop()
    print("%s: %d passed, %d failed, %d skipped in %.0f s" %
          (host.name, passed, failed, skipped, time.monotonic() - started))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()

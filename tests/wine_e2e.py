#!/usr/bin/env python3
"""End-to-end tests of callsum.exe under Wine.

Runs the Windows build in a temporary folder with all three arguments,
with answers piped in, at faults, and at a pseudo-terminal (which Wine
turns into a Windows console), and checks its console output, exit status
and files byte for byte. Wine starts headless, in a prefix of its own that
is removed at the end.

Usage: wine_e2e.py CALLSUM_EXE SOURCE_DIR
"""

import os
import pty
import re
import resource
import select
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import termios
import fcntl
import time

RUN_LIMIT_S = 60  # no single run may take longer

GREETING = ("\nTelvane call log summary V 1.01  5/88\n"
            "callsum: calls and time on line for every name and number\n\n")
LOG_PROMPT = "Enter log filename <TELVANE.FON>: "
MENU = ("\n\nChoose summary type -\n  <C>ombined summary\n  by <Y>ear\n  by <M>onth\n\n"
        "Enter C, Y, or M  <C>: ")
OUT_PROMPT = "Enter output filename <LOG.ALL>: "
NOT_FOUND = " --- file not found\n\n"


def progress(report):
    return "\nReading ...\nSorting entries ...\nWriting results...\nWriting " + report + "\n"


def from_arguments(log, letter, report):
    """The console of a run whose three arguments are all used."""
    return "Log filename: " + log + MENU + letter + "\n" + OUT_PROMPT + report + "\n"


def on_console(text):
    """Console text as the program writes it on this host: CR LF line ends."""
    return text.replace("\n", "\r\n").encode("latin-1")


class Tally:
    def __init__(self):
        self.passed = 0
        self.failed = 0
        self.skipped = 0

    def check(self, title, problems):
        if problems:
            self.failed += 1
            print("FAIL " + title)
            for problem in problems:
                print("    " + problem)
        else:
            self.passed += 1

    def skip(self, title, why):
        self.skipped += 1
        print("SKIP " + title + ": " + why)


# --- Wine

def first_program(names):
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    return None


def wine_environment(prefix):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
               TERM="xterm")
    return env


class Wine:
    def __init__(self, exe):
        self.exe = os.path.abspath(exe)
        self.loader = first_program(["wine", "wine64", "/usr/lib/wine/wine64"])
        self.server = first_program(["wineserver", "/usr/lib/wine/wineserver64",
                                     "/usr/lib/wine/wineserver"])
        self.prefix = tempfile.mkdtemp(prefix="callsum-wine-")
        self.env = wine_environment(self.prefix)

    def start(self):
        subprocess.run([self.loader, "wineboot", "--init"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)

    def stop(self):
        if self.server:
            subprocess.run([self.server, "-k"], env=self.env, stderr=subprocess.DEVNULL)
            subprocess.run([self.server, "-w"], env=self.env, stderr=subprocess.DEVNULL)
        shutil.rmtree(self.prefix, ignore_errors=True)

    def run(self, folder, arguments, answers=None, file_limit=None):
        """Runs the program; answers are piped in, or standard input is empty.
        With file_limit, no file it writes may grow past that many bytes: a
        write beyond fails, as on a full disk.
        Returns (exit status, console bytes); the status is None past the limit."""
        def limit_files():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, resource.RLIM_INFINITY))
        try:
            done = subprocess.run([self.loader, self.exe] + arguments, cwd=folder, env=self.env,
                                  input=answers or b"", stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, timeout=RUN_LIMIT_S,
                                  preexec_fn=limit_files if file_limit is not None else None)
        except subprocess.TimeoutExpired:
            return None, b""
        return done.returncode, done.stdout


# --- Folders and files

def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def write_bytes(path, data):
    with open(path, "wb") as file:
        file.write(data)


class Folder:
    def __init__(self, source):
        self.path = tempfile.mkdtemp(prefix="callsum-e2e-")
        self.source = source

    def __enter__(self):
        return self

    def __exit__(self, *_):
        shutil.rmtree(self.path, ignore_errors=True)

    def at(self, name):
        return os.path.join(self.path, name)

    def names(self):
        return sorted(os.listdir(self.path))

    def copy_example(self, name):
        shutil.copyfile(os.path.join(self.source, "examples", "TELVANE.FON"), self.at(name))


def example_report(source, letter):
    return read_bytes(os.path.join(source, "examples", "TELVANE." + letter + ".txt"))


def expect_equal(problems, what, got, wanted):
    if got != wanted:
        problems.append("%s: got %r, wanted %r" % (what, got, wanted))


def report_problems(folder, report, wanted):
    if not os.path.isfile(folder.at(report)):
        return ["no report " + report]
    got = read_bytes(folder.at(report))
    return [] if got == wanted else ["report %s differs from the expected bytes" % report]


# --- The program stands alone

# What every Windows has: the program may need no other DLL beside it.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll"}


def test_needs_no_dll_beside_it(wine, source, tally):
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", wine.exe], stdout=subprocess.PIPE,
                          text=True, check=False)
    needed = re.findall(r"DLL Name: (\S+)", dump.stdout)
    problems = [] if needed else ["no imports found: %s" % dump.stdout[:200]]
    problems += ["needs " + name for name in needed if name.lower() not in SYSTEM_DLLS]
    tally.check("callsum.exe needs no DLL beside it", problems)


# --- All three arguments on every golden log

def golden_logs(source):
    golden = os.path.join(source, "tests", "golden")
    logs = [os.path.join(golden, name) for name in sorted(os.listdir(golden))
            if name.endswith(".FON")]
    return logs + [os.path.join(source, "examples", "TELVANE.FON")]


def test_golden_reports(wine, source, tally):
    for log in golden_logs(source):
        for letter in "CYM":
            name = os.path.basename(log)
            with Folder(source) as folder:
                shutil.copyfile(log, folder.at(name))
                report = "report." + letter + ".txt"
                status, console = wine.run(folder.path, [name, letter, report])
                problems = []
                expect_equal(problems, "status", status, 0)
                expect_equal(problems, "console", console,
                             on_console(GREETING + from_arguments(name, letter, report) +
                                        progress(report)))
                problems += report_problems(folder, report, read_bytes(log[:-4] + "." + letter +
                                                                       ".txt"))
                tally.check("golden %s %s" % (name, letter), problems)


# --- Answers from a pipe

LOG_LINE = LOG_PROMPT + "calls.log" + MENU
TO_OUT = OUT_PROMPT + "out.txt\n"

# title, arguments, piped answers, the console after the greeting up to the
# output name's line end, the summary letter, the report's name
ANSWER_CASES = [
    ("three answer lines", [], b"calls.log\nm\nout.txt\n", LOG_LINE + "M\n" + TO_OUT, "M",
     "out.txt"),
    ("CR LF answer lines", [], b"calls.log\r\ny\r\nout.txt\r\n", LOG_LINE + "Y\n" + TO_OUT, "Y",
     "out.txt"),
    ("empty answers take the defaults", [], b"\n\n\n",
     LOG_PROMPT + "TELVANE.FON" + MENU + "C\n" + OUT_PROMPT + "LOG.ALL\n", "C", "LOG.ALL"),
    ("the rest of the menu line is dropped", [], b"calls.log\nqzyc\n\n",
     LOG_LINE + "Y\n" + OUT_PROMPT + "LOG.ALL\n", "Y", "LOG.ALL"),
    ("Backspace 127 and 8", [], b"calls.lox\x7fg\nc\nout.tx\x08xt\n",
     LOG_PROMPT + "calls.lox\b \bg" + MENU + "C\n" + OUT_PROMPT + "out.tx\b \bxt\n", "C",
     "out.txt"),
]

# title, arguments, piped answers, the console after the greeting: a pipe
# is asked nothing twice, and a refusal ends the run with status 2
REFUSED_CASES = [
    ("a missing log answered", [], b"missing.log\ncalls.log\nc\nout.txt\n",
     LOG_PROMPT + "missing.log" + NOT_FOUND),
    ("a folder is no log", ["sub", "c", "out.txt"], b"calls.log\n", "Log filename: sub" + NOT_FOUND),
    ("a missing log argument and no input", ["missing.log", "c", "out.txt"], b"",
     "Log filename: missing.log" + NOT_FOUND),
    ("an invalid type argument", ["calls.log", "x", "out.txt"], b"m\n",
     "Log filename: calls.log" + MENU + "\n"),
]

# title, arguments, piped answers, the console after the greeting
BREAK_CASES = [
    ("no input at the log prompt", [], b"", LOG_PROMPT),
    ("input ends at the menu", [], b"calls.log\n", LOG_LINE),
    ("input ends inside the output name", [], b"calls.log\nc\nout.txt",
     LOG_LINE + "C\n" + OUT_PROMPT + "out.txt"),
    ("Ctrl-C at the menu", [], b"calls.log\n\x03m\nout.txt\n", LOG_LINE),
    ("Esc at the output prompt", ["calls.log", "c"], b"out\x1b.txt\n",
     "Log filename: calls.log" + MENU + "C\n" + OUT_PROMPT + "out"),
]


def dialogue_folder(source):
    folder = Folder(source)
    folder.copy_example("calls.log")
    folder.copy_example("TELVANE.FON")
    os.mkdir(folder.at("sub"))
    return folder


def test_piped_answers(wine, source, tally):
    for title, arguments, answers, shown, letter, report in ANSWER_CASES:
        with dialogue_folder(source) as folder:
            before = folder.names()
            status, console = wine.run(folder.path, arguments, answers)
            problems = []
            expect_equal(problems, "status", status, 0)
            expect_equal(problems, "console", console,
                         on_console(GREETING + shown + progress(report)))
            expect_equal(problems, "files", folder.names(), sorted(before + [report]))
            problems += report_problems(folder, report, example_report(source, letter))
            tally.check("piped: " + title, problems)


def test_piped_refusals(wine, source, tally):
    for title, arguments, answers, shown in REFUSED_CASES:
        with dialogue_folder(source) as folder:
            before = folder.names()
            status, console = wine.run(folder.path, arguments, answers)
            problems = []
            expect_equal(problems, "status", status, 2)
            expect_equal(problems, "console", console, on_console(GREETING + shown))
            expect_equal(problems, "files", folder.names(), before)
            tally.check("piped refusal: " + title, problems)


def test_piped_breaks(wine, source, tally):
    for title, arguments, answers, shown in BREAK_CASES:
        with dialogue_folder(source) as folder:
            before = folder.names()
            status, console = wine.run(folder.path, arguments, answers)
            problems = []
            expect_equal(problems, "status", status, 1)
            expect_equal(problems, "console", console, on_console(GREETING + shown))
            expect_equal(problems, "files", folder.names(), before)
            tally.check("piped break: " + title, problems)


# --- Faults

def run_faulty(wine, folder, log, report, file_limit=None):
    """Runs with the arguments log, C and report; returns the status, and the
    console after the output name's line, or None when the dialogue differs."""
    status, console = wine.run(folder.path, [log, "c", report], file_limit=file_limit)
    head = on_console(GREETING + from_arguments(log, "C", report))
    return status, console[len(head):] if console.startswith(head) else None


def test_report_not_writable(wine, source, tally):
    with dialogue_folder(source) as folder:
        try:
            os.mknod(folder.at("full"), stat.S_IFCHR | 0o666, os.makedev(1, 7))
        except OSError as error:
            tally.skip("a full device as the report", "no device node here: %s" % error)
            return
        status, rest = run_faulty(wine, folder, "calls.log", "full")
        problems = []
        expect_equal(problems, "status", status, 1)
        expect_equal(problems, "console", rest,
                     on_console(progress("full") + "Unable to write file full\n"))
        if not stat.S_ISCHR(os.lstat(folder.at("full")).st_mode):
            problems.append("the device was removed")
        tally.check("a full device as the report", problems)


def test_report_cut_short(wine, source, tally):
    with dialogue_folder(source) as folder:
        before = folder.names()
        status, rest = run_faulty(wine, folder, "calls.log", "out.txt", file_limit=100)
        problems = []
        expect_equal(problems, "status", status, 1)
        expect_equal(problems, "console", rest,
                     on_console(progress("out.txt") + "Unable to write file out.txt\n"))
        expect_equal(problems, "files", folder.names(), before)
        tally.check("a report cut short is removed", problems)


def test_report_not_creatable(wine, source, tally):
    for report in ["nodir\\out.txt", "calls.log\\out.txt", "sub"]:
        with dialogue_folder(source) as folder:
            before = folder.names()
            status, rest = run_faulty(wine, folder, "calls.log", report)
            problems = []
            expect_equal(problems, "status", status, 1)
            expect_equal(problems, "console", rest,
                         on_console("\nReading ...\nSorting entries ...\nWriting results...\n"
                                    "Unable to create file " + report + "\n"))
            expect_equal(problems, "files", folder.names(), before)
            expect_equal(problems, "files in sub", os.listdir(folder.at("sub")), [])
            tally.check("a report that cannot be created: " + report, problems)


def windows_path(path):
    """The name Wine gives a Unix path: on drive Z:, with backslashes."""
    return "Z:" + path.replace("/", "\\")


def test_report_is_the_log(wine, source, tally):
    with dialogue_folder(source) as folder:
        os.link(folder.at("calls.log"), folder.at("hard.log"))
        before = folder.names()
        wanted_log = read_bytes(folder.at("calls.log"))
        for report in ["calls.log", ".\\calls.log", "./calls.log", "sub\\..\\calls.log",
                       "CALLS.LOG", "hard.log", windows_path(folder.at("calls.log"))]:
            status, rest = run_faulty(wine, folder, "calls.log", report)
            problems = []
            expect_equal(problems, "status", status, 1)
            expect_equal(problems, "console", rest,
                         on_console("Unable to create file " + report + ": it is the log file\n"))
            expect_equal(problems, "files", folder.names(), before)
            if read_bytes(folder.at("calls.log")) != wanted_log:
                problems.append("the log was changed")
            tally.check("the report is the log: " + report, problems)


def test_log_not_readable(wine, source, tally):
    # Reading a process's own memory at address 0 fails with an I/O error.
    log = "/proc/self/mem"
    with dialogue_folder(source) as folder:
        before = folder.names()
        status, rest = run_faulty(wine, folder, log, "out.txt")
        problems = []
        expect_equal(problems, "status", status, 1)
        expect_equal(problems, "console", rest,
                     on_console("\nReading ...\nUnable to read file " + log + "\n"))
        expect_equal(problems, "files", folder.names(), before)
        tally.check("a log that fails to read", problems)


# --- At a console

CSI = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")


class ConsoleRun:
    """The program at a pseudo-terminal, which Wine shows as a console."""

    def __init__(self, wine, folder):
        self.output = b""
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
                os.chdir(folder)
                os.execve(wine.loader, [wine.loader, wine.exe], wine.env)
            finally:
                os._exit(127)

    def read_for(self, seconds):
        """Reads what comes within seconds; False when the program has ended."""
        ready, _, _ = select.select([self.fd], [], [], seconds)
        if not ready:
            return True
        try:
            chunk = os.read(self.fd, 4096)
        except OSError:
            chunk = b""
        self.output += chunk
        return chunk != b""

    def shown(self):
        """What the screen shows as text, without cursor control."""
        return CSI.sub(b"", self.output).replace(b"\r", b"")

    def await_text(self, text, count):
        """Waits until text has been shown count times, then lets the
        program settle at its key read."""
        deadline = time.monotonic() + RUN_LIMIT_S
        while self.shown().count(text) < count and time.monotonic() < deadline:
            if not self.read_for(deadline - time.monotonic()):
                return False
        self.read_for(0.5)
        return self.shown().count(text) >= count

    def finish(self):
        """The exit status once the program has ended; None past the limit."""
        deadline = time.monotonic() + RUN_LIMIT_S
        while time.monotonic() < deadline and self.read_for(deadline - time.monotonic()):
            pass
        ended, status = os.waitpid(self.pid, os.WNOHANG)
        while ended == 0 and time.monotonic() < deadline:
            time.sleep(0.05)
            ended, status = os.waitpid(self.pid, os.WNOHANG)
        if ended == 0:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        os.close(self.fd)
        return os.waitstatus_to_exitcode(status) if ended else None


# Keys as a terminal sends them.
UP, DOWN, RIGHT, LEFT, HOME = b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D", b"\x1b[H"
F6, F7, F11, F12 = b"\x1b[17~", b"\x1b[18~", b"\x1b[23~", b"\x1b[24~"

# title, (text awaited, how often it must have been shown, keys typed then),
# exit status, the report's name and summary letter (or None: no report)
CONSOLE_CASES = [
    ("typed answers with Backspace and cursor and function keys",
     [(b"filename", 1, b"callz\x7fs.log\r"),
      (b"Enter C, Y, or M", 1, DOWN + LEFT + RIGHT),
      (b"filename", 2, b"o" + LEFT + b"ut" + F6 + F7 + HOME + F11 + UP + F12 + b"\r")],
     0, ("oKut@AGH", "M")),
    ("Ctrl-C at the log prompt", [(b"filename", 1, b"calls\x03")], 1, None),
    ("Ctrl-C at the menu", [(b"filename", 1, b"calls.log\r"), (b"Enter C", 1, b"\x03")], 1, None),
    ("Esc at the output prompt",
     [(b"filename", 1, b"calls.log\r"), (b"Enter C", 1, b"y"), (b"filename", 2, b"out\x1b")],
     1, None),
]


def test_console(wine, source, tally):
    for title, steps, wanted_status, report in CONSOLE_CASES:
        with dialogue_folder(source) as folder:
            before = folder.names()
            run = ConsoleRun(wine, folder.path)
            problems = []
            for text, count, keys in steps:
                if not run.await_text(text, count):
                    problems.append("never shown: %r (%d times)" % (text, count))
                    break
                os.write(run.fd, keys)
            expect_equal(problems, "status", run.finish(), wanted_status)
            added = [report[0]] if report else []
            expect_equal(problems, "files", folder.names(), sorted(before + added))
            if report:
                problems += report_problems(folder, report[0], example_report(source, report[1]))
            tally.check("console: " + title, problems)


TESTS = [test_needs_no_dll_beside_it, test_golden_reports, test_piped_answers, test_piped_refusals,
         test_piped_breaks,
         test_report_not_writable, test_report_cut_short, test_report_not_creatable, test_report_is_the_log,
         test_log_not_readable, test_console]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: wine_e2e.py CALLSUM_EXE SOURCE_DIR")
    wine = Wine(sys.argv[1])
    if wine.loader is None:
        sys.exit("wine_e2e.py: Wine is not installed")
    tally = Tally()
    started = time.monotonic()
    try:
        wine.start()
        for test in TESTS:
            test(wine, os.path.abspath(sys.argv[2]), tally)
    finally:
        wine.stop()
    print("Wine end-to-end tests took %.0f s" % (time.monotonic() - started))
    print("%d passed, %d failed, %d skipped" % (tally.passed, tally.failed, tally.skipped))
    sys.exit(1 if tally.failed else 0)


if __name__ == "__main__":
    main()

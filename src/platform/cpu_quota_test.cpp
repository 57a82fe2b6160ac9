/*
 * Checks the quota arithmetic and the cgroup text parsing on literal texts, without reading a host
 * file. Each test loops over a table of cases, and EXPECT_EQ lets the later rows run after a
 * mismatch. The last test feeds parent_cgroup its own result until that is empty, so it checks the
 * whole climb and that it ends.
 */
#include "platform/cpu_quota.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

namespace callsum {
namespace {

TEST(CpuQuota, CpuMaxGivesTheProcessorsRoundedUp) {
  struct Case {
    std::string_view cpu_max;
    int processors;  // 0: no quota
  };
  // The text splits at its first space, so "200000 100000 1" leaves the period "100000 1", refused
  // for its inner space. Rounding up makes 150000 of 100000 (150000 + 99999) / 100000 = 2. Only
  // one line end is dropped, so a second one spoils the period.
  const Case cases[] = {
      {"max 100000\n", 0},
      {"max 100000", 0},
      {"200000 100000\n", 2},
      {"150000 100000\n", 2},
      {"50000 100000\n", 1},
      {"100000 100000", 1},
      {"100001 100000\n", 2},
      {"1000 1000000\n", 1},
      {"350000 50000\n", 7},
      // Text the kernel never writes is no quota.
      {"", 0},
      {"\n", 0},
      {"garbage", 0},
      {"200000", 0},
      {"200000 ", 0},
      {" 200000 100000", 0},
      {"200000 100000 1", 0},
      {"200000  100000", 0},
      {"200000 0\n", 0},
      {"0 100000\n", 0},
      {"-200000 100000\n", 0},
      {"200000 -100000\n", 0},
      {"+200000 100000\n", 0},
      {"2e5 100000\n", 0},
      {"200000 100000\n\n", 0},
      {"99999999999999999999999 1\n", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cpu_max_processors(c.cpu_max), c.processors) << '"' << c.cpu_max << '"';
  }
}

TEST(CpuQuota, QuotaAndPeriodFilesGiveTheProcessorsRoundedUp) {
  struct Case {
    std::string_view quota;
    std::string_view period;
    int processors;
  };
  // In the last row 10^15 is still below the parser's limit of 2^50, so it is read as a number and
  // the result is capped; a quota above that limit would give 0.
  const Case cases[] = {
      {"-1\n", "100000\n", 0},
      {"300000\n", "100000\n", 3},
      {"250000\n", "100000\n", 3},
      {"20000\n", "100000\n", 1},
      {"300000\n", "", 0},
      {"", "100000\n", 0},
      {"max\n", "100000\n", 0},
      // As large as the count goes, not past it.
      {"1000000000000000\n", "1\n", INT_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quota_processors(c.quota, c.period), c.processors)
        << '"' << c.quota << "\" \"" << c.period << '"';
  }
}

TEST(CpuQuota, TheCgroupOfAControllerIsTheLineThatListsIt) {
  // The order matters: cpuacct stands on two lines and the first one wins, and cpuset comes before
  // cpu so that a match on a mere prefix would show.
  const std::string_view hybrid =
      "12:pids:/user.slice/user-1000.slice\n"
      "5:cpuset:/cpuset-only\n"
      "4:cpu,cpuacct:/user.slice/run.scope\n"
      "3:cpuacct:/accounting-only\n"
      "1:name=systemd:/user.slice/user-1000.slice/session-2.scope\n"
      "0::/user.slice/user-1000.slice/session-2.scope\n";
  // Without a final line end, the last line runs to the end of the text.
  const std::string_view cpu_alone = "7:cpu:/lxc/box\n0::/";
  const std::string_view unified = "0::/system.slice/callsum.service";
  struct Case {
    std::string_view self_cgroup;
    std::string_view controller;
    std::string_view path;  // empty: none
  };
  const Case cases[] = {
      {hybrid, "cpu", "/user.slice/run.scope"},
      {hybrid, "cpuacct", "/user.slice/run.scope"},
      {hybrid, "cpuset", "/cpuset-only"},
      {hybrid, "", "/user.slice/user-1000.slice/session-2.scope"},
      {hybrid, "memory", ""},
      {cpu_alone, "cpu", "/lxc/box"},
      {cpu_alone, "", "/"},
      {unified, "", "/system.slice/callsum.service"},
      {unified, "cpu", ""},
      {"", "", ""},
      {"no colons here\n0:/without-controllers\n", "", ""},
      {"4:cpux:/a\n4:xcpu:/b\n", "cpu", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cgroup_path(c.self_cgroup, c.controller), c.path)
        << "controller \"" << c.controller << "\" in\n"
        << c.self_cgroup;
  }
}

TEST(CpuQuota, EveryCgroupAboveOneIsVisitedUpToTheRoot) {
  struct Case {
    std::string_view path;
    std::string line;  // the path and those above it, each after a space
  };
  const Case cases[] = {
      {"/user.slice/user-1000.slice/run.scope",
       " /user.slice/user-1000.slice/run.scope"
       " /user.slice/user-1000.slice /user.slice /"},
      {"/box", " /box /"},
      {"/", " /"},
      {"", ""},
      {"relative/path", " relative/path"},
  };
  for (const Case& c : cases) {
    std::string line;
    // The root must give an empty parent, or this loop would not end.
    for (std::string_view path = c.path; !path.empty(); path = parent_cgroup(path)) {
      line += ' ';
      line += path;
    }
    EXPECT_EQ(line, c.line);
  }
}

}  // namespace
}  // namespace callsum

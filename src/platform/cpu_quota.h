// The whole processors that a Linux control group's CPU quota allows,
// worked out from the texts the kernel gives: the process's lines of
// /proc/self/cgroup, a cgroup's cpu.max, or its cpu.cfs_quota_us and
// cpu.cfs_period_us. Nothing here calls the host: the POSIX platform
// reads the files and hands their text in, and tests hand in their own.
#pragma once

#include <string_view>

namespace callsum {

// The processors a quota of `quota` microseconds of processor time in
// every `period` microseconds keeps busy, rounded up to whole ones; 0 for
// no quota. Each text is a decimal number and perhaps a line end; a quota
// of "max" or "-1", or any text that is no positive number, is no quota.
int quota_processors(std::string_view quota, std::string_view period);

// The same of a cpu.max text, "QUOTA PERIOD" on one line.
int cpu_max_processors(std::string_view cpu_max);

// The process's cgroup path in the hierarchy of `controller`, from the
// lines "ID:CONTROLLERS:PATH" of /proc/self/cgroup: the line whose
// comma-separated controllers include it, or, for an empty controller,
// the unified hierarchy's line (controllers empty). Empty when there is
// no such line.
std::string_view cgroup_path(std::string_view self_cgroup, std::string_view controller);

// The path of the cgroup that holds the one at `path` ("/a/b" gives "/a",
// "/a" gives "/"); empty for the root "/" or a path that is not absolute.
std::string_view parent_cgroup(std::string_view path);

}  // namespace callsum

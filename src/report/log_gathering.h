// Reading a log's entries into call groups: in one pass, or, for a large
// regular file of which every entry is asked for, in parts read at once,
// whose groups are then put together in file order.
#pragma once

#include "calllog/call_log.h"
#include "platform/platform.h"
#include "report/call_groups.h"

namespace callsum {

enum class GatherResult { gathered, out_of_memory, read_failed };

struct Gathered {
  GatherResult result;
  LogTally tally;     // of the whole log, once gathered
  CallGroups groups;  // its groups, which release_call_groups frees in any case
};

// The smallest part worth a task of its own.
constexpr std::uint64_t SMALLEST_PART = std::uint64_t{1} << 20;
constexpr int MOST_PARTS = 16;

// Gathers the entries of the open log `file` that `selection` hands out
// into groups for a summary of `type`, closes the log and reserves the
// room the ordering needs. The result is the same whatever the number of
// parts.
Gathered gather_log(const Platform& platform, PlatformFile* file, EntrySelection selection,
                    SummaryType type);

}  // namespace callsum

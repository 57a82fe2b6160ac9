// Reading a log's entries into call groups: in one pass, or, for a large
// regular file of which every entry is asked for, in parts read at once,
// each into groups of its own that its task also sorts; ordering then
// takes the parts' groups together, in file order where keys agree.
#pragma once

#include "calllog/call_log.h"
#include "platform/platform.h"
#include "report/call_groups.h"
#include "report/summary.h"

namespace callsum {

enum class GatherResult { gathered, out_of_memory, read_failed };

constexpr int MOST_PARTS = MOST_TABLES;

// How many parts `bytes` of a log are read in for a summary of `type`
// when every entry is asked for: one for each `smallest_part` bytes, at
// least one and at most MOST_PARTS. A summary by period takes more parts
// than the host's `processors`, a multiple of them, so that each
// processor takes as many in turn: a part of a log in date order holds
// its own stretch of the periods, whose groups make a small table. Every
// part of the combined summary holds most of the log's names, so it
// takes at most one part for each processor.
int part_count(std::uint64_t bytes, int processors, std::uint64_t smallest_part, SummaryType type);

struct Gathered {
  GatherResult result;
  LogTally tally;  // of the whole log, once gathered
  int table_count;
  GroupTable tables[MOST_PARTS];  // the parts' groups, in file order
  ReportOrder order;
};

// Where the log comes from. Standard input is read in one pass: reads at
// places of their own would not leave its read position at the log's
// end, where the caller's next command reads on.
enum class LogSource { named, standard_input };

// Gathers the entries of the open log `file` that `selection` hands out
// for a summary of `type` (of a real date alone, for a day, a week or a
// quarter) whose sections' runs go in the order of `sort`, its years
// read as the selection reads them, closes the log and reserves the room
// the ordering needs. The report is the same whatever the number of
// parts. release_gathered frees what it holds in any case.
void gather_log(Gathered& gathered, const Platform& platform, PlatformFile* file,
                EntrySelection selection, SummaryType type, LogSource source,
                RunSort sort = RunSort::name);

// Puts the runs in report order, then in the order of the sort.
void order_gathered(Gathered& gathered);

// The report's content once ordered, with what the tally counted and
// what chose the entries.
Summary summary_of(const Gathered& gathered, const char* log_name, const GivenSelection& given);

// Whether an entry gathered for a summary by period has a year of two
// digits that reads as a year before `year`.
bool has_year_before(const Gathered& gathered, int year);

void release_gathered(Gathered& gathered);

}  // namespace callsum

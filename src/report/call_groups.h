// Gathering the entries of a log into what its report needs, without
// keeping the entries: each group is the entries of one key of the order
// (entry_order.h), which come out in file order within it, kept as
// stretches of calls with the text of each stretch's first entry and its
// totals. Ordering the groups then gives the runs in report order, as
// sorting the entries themselves would.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calllog/call_log.h"
#include "platform/platform.h"
#include "report/entry_order.h"
#include "report/summary.h"

namespace callsum {

// Entries of one group that join a run or begin one as a whole: every
// entry after the first belongs to the first's run, and its name part is
// no longer than the first's, so it belongs to whatever run the first
// one joins.
struct Stretch {
  std::size_t text_at;  // the first entry's text in the table's texts
  int date_index;
  std::uint32_t next;  // the group's next stretch, or NO_STRETCH
  std::int64_t calls;
  std::int64_t seconds;
  std::int64_t not_logged;
};

// Groups and stretches are numbered in 32 bits, which memory runs out
// long before; the last number marks none.
constexpr std::uint32_t NO_STRETCH = UINT32_MAX;

// The key and the group's first and last stretch, 64 bytes in all.
struct CallGroup {
  SortKey key;
  std::uint32_t first_stretch;
  std::uint32_t last_stretch;
};

// A block of memory reserved through the platform, grown as it fills.
struct Block {
  void* bytes;
  std::size_t size;  // bytes reserved
};

struct GroupTable {
  const Platform* platform;
  PeriodRule rule;
  // Each block is first reserved for this many entries of groups of their
  // own, so that a table of that many never grows: the host gives a large
  // block's pages only as they are first written.
  std::size_t first_count;
  Block groups;  // CallGroup, group_count of them
  std::size_t group_count;
  // A hash table of the groups by key, open addressing with linear
  // probing: std::uint32_t group numbers plus one, 0 for a free slot.
  Block slots;
  std::size_t slot_count;
  Block stretches;  // Stretch, stretch_count of them
  std::size_t stretch_count;
  // An arena of the stretches' first texts, each ended by a terminator
  // and found by its place in it; text_used bytes of it are taken.
  Block texts;
  std::size_t text_used;
  bool sorted;  // the groups lie in the order of their keys
};

GroupTable make_group_table(const Platform& platform, PeriodRule rule,
                            std::size_t first_count = MAX_ENTRIES);

// Adds an entry read after all those added before it; false when memory
// ran out.
bool add_entry(GroupTable& table, CallEntry entry);

// Puts the groups in the order of their keys. Nothing may be added
// after it.
void sort_groups(GroupTable& table);

// Lays the stretches out anew in the order of the sorted groups, so that
// ordering reads them one after another; false, with the table as it
// was, when memory ran out. Their texts stay where they were read: the
// writers read only the texts of the runs' first stretches, and copying
// every text costs more in fresh memory than it saves them.
bool lay_out_in_order(GroupTable& table);

void release_group_table(GroupTable& table);

// The first entry of the table's group `group`.
CallEntry group_entry(const GroupTable& table, std::size_t group);

// The most tables ordered together: one for each part of a log read at
// once.
constexpr int MOST_TABLES = 16;

// The runs and sections in report order, of tables of groups each read
// from a part of one log, the parts in file order; then each section's
// runs in the order of `sort`.
struct ReportOrder {
  const Platform* platform;
  PeriodRule rule;
  RunSort sort;
  Block runs;  // ReportRun
  std::size_t run_count;
  Block sections;  // ReportSection
  std::size_t section_count;
  Block scratch;  // ReportRun, room to sort the runs of any one section
};

ReportOrder make_report_order(const Platform& platform, PeriodRule rule,
                              RunSort sort = RunSort::name);

// Reserves the memory that ordering the tables needs; false when memory
// ran out.
bool make_room_for_runs(ReportOrder& order, const GroupTable* tables, int count);

// Puts the runs and sections of the sorted tables, at most MOST_TABLES,
// in report order, in the room made for them: the groups of all tables
// are taken in the order of their keys, those of one key in the order of
// the tables. The runs' texts stay in the tables. A sort other than by
// name then orders each section's runs by their figures, a stable sort.
void order_runs(ReportOrder& order, const GroupTable* tables, int count);

// The report's content once ordered; `span` and `log_name` as given,
// nothing unplaced and no selection given, so every run is written.
Summary summary_of(const ReportOrder& order, const LogSpan& span, const char* log_name);

void release_report_order(ReportOrder& order);

}  // namespace callsum

#include "report/log_gathering.h"

#include <algorithm>

namespace callsum {

namespace {

GatherResult gather_entries(LogReader& reader, GroupTable& groups) {
  for (;;) {
    NextEntry next = next_entry(reader);
    if (next.status == EntryStatus::end) return GatherResult::gathered;
    if (next.status == EntryStatus::failed) return GatherResult::read_failed;
    if (!add_entry(groups, next.entry)) return GatherResult::out_of_memory;
  }
}

struct Part {
  LogReader reader;
  GroupTable groups;
  GatherResult result;
};

struct Parts {
  const Platform* platform;
  PlatformFile* file;
  EntrySelection selection;
  FileExtent extent;
  int count;
  Part part[MOST_PARTS];
};

std::uint64_t part_size(const FileExtent& extent, int count) {
  return (extent.end - extent.position) / static_cast<std::uint64_t>(count);
}

std::uint64_t part_start(const Parts& parts, int index) {
  return parts.extent.position +
         part_size(parts.extent, parts.count) * static_cast<std::uint64_t>(index);
}

// A task: reads the lines that begin in its part.
void gather_part(void* context, int index) {
  Parts& parts = *static_cast<Parts*>(context);
  Part& part = parts.part[index];
  const std::uint64_t to = index + 1 == parts.count ? NO_PLACE : part_start(parts, index + 1);
  open_part_reader(part.reader, *parts.platform, parts.file, parts.selection, parts.extent.position,
                   part_start(parts, index), to);
  part.result = gather_entries(part.reader, part.groups);
  close_part_reader(part.reader);
  // The parts are sorted at once too, and their stretches laid out in
  // that order, which the ordering then reads from another processor.
  if (part.result != GatherResult::gathered) return;
  sort_groups(part.groups);
  if (!lay_out_in_order(part.groups)) part.result = GatherResult::out_of_memory;
}

// The text ends at the first Ctrl-Z: the parts whose first line begins
// there or later hold nothing of it.
int parts_of_the_text(const Parts& parts) {
  std::uint64_t ctrl_z_at = NO_PLACE;
  for (int i = 0; i < parts.count; ++i) {
    ctrl_z_at = std::min(ctrl_z_at, parts.part[i].reader.pieces.ctrl_z_at);
  }
  int count = 0;
  while (count < parts.count && parts.part[count].reader.first_line_at < ctrl_z_at) ++count;
  return count;
}

void add_tally(LogTally& whole, const LogTally& part) {
  if (part.taken > 0) {
    if (whole.taken == 0) whole.span = part.span;
    std::copy(part.span.last_date, part.span.last_date + sizeof part.span.last_date,
              whole.span.last_date);
    widen_real_dates(whole.span, part.span);
  }
  whole.taken += part.taken;
  whole.unplaced += part.unplaced;
  whole.left_out += part.left_out;
}

// Takes the results and tallies of the parts of the text, and keeps their
// groups: what lies after a Ctrl-Z, read or not, counts for nothing, as
// in one pass.
void join_parts(Parts& parts, Gathered& gathered) {
  gathered.table_count = parts_of_the_text(parts);
  for (int i = 0; i < parts.count; ++i) {
    if (i < gathered.table_count) {
      if (parts.part[i].result != GatherResult::gathered) gathered.result = parts.part[i].result;
      add_tally(gathered.tally, parts.part[i].reader.tally);
      gathered.tables[i] = parts.part[i].groups;
    } else {
      release_group_table(parts.part[i].groups);
    }
  }
}

// The most entries `size` bytes of a log can hold, up to the first
// MAX_ENTRIES; MAX_ENTRIES where the size is not known (a pipe).
std::size_t most_entries(std::uint64_t size, const FileExtent& extent) {
  if (extent.end == 0) return MAX_ENTRIES;
  return static_cast<std::size_t>(std::min<std::uint64_t>(size / SHORTEST_ENTRY + 1, MAX_ENTRIES));
}

// How many parts a log is read in, and on how many threads: as many as
// there are processors for them.
struct PartPlan {
  int parts;
  int workers;
};

// The parts are part_count's: one unless every entry is asked for of a
// named regular file large enough.
PartPlan parts_to_read(const Platform& platform, const FileExtent& extent, EntrySelection selection,
                       SummaryType type, LogSource source) {
  if (!selection.every_entry || source == LogSource::standard_input) return {1, 1};
  const int processors = platform.processor_count(platform.state);
  const int parts =
      part_count(extent.end - extent.position, processors, platform.smallest_part, type);
  return {parts, std::min(processors, parts)};
}

// Reads the log in one pass into the first table: on from where its reads
// stand, or, where it has been read at places already, at places from
// the log's start.
void gather_in_one_pass(Gathered& gathered, const Platform& platform, PlatformFile* file,
                        EntrySelection selection, PeriodRule rule, const FileExtent& extent,
                        bool at_places) {
  gathered.tables[0] =
      make_group_table(platform, rule, most_entries(extent.end - extent.position, extent));
  gathered.table_count = 1;
  LogReader reader;
  if (at_places) {
    open_part_reader(reader, platform, file, selection, extent.position, extent.position, NO_PLACE);
  } else {
    open_log_reader(reader, platform, file, selection);
  }
  gathered.result = gather_entries(reader, gathered.tables[0]);
  close_part_reader(reader);
  // Sorted now, as the parts are, so that its earliest year is found at
  // its start.
  if (gathered.result == GatherResult::gathered) sort_groups(gathered.tables[0]);
  gathered.tally = reader.tally;
}

void gather_in_parts(Gathered& gathered, const Platform& platform, PlatformFile* file,
                     EntrySelection selection, PeriodRule rule, const FileExtent& extent,
                     PartPlan plan) {
  const int count = plan.parts;
  Parts parts;
  parts.platform = &platform;
  parts.file = file;
  parts.selection = selection;
  parts.extent = extent;
  parts.count = count;
  const std::size_t first_count = most_entries(part_size(extent, count), extent);
  for (int i = 0; i < count; ++i) {
    parts.part[i].groups = make_group_table(platform, rule, first_count);
  }
  platform.run_tasks(platform.state, count, plan.workers, gather_part, &parts);
  join_parts(parts, gathered);
}

// Reserves the room the ordering needs for what was gathered.
void make_room(Gathered& gathered) {
  if (gathered.result == GatherResult::gathered &&
      !make_room_for_runs(gathered.order, gathered.tables, gathered.table_count)) {
    gathered.result = GatherResult::out_of_memory;
  }
}

// Nothing gathered yet, for a summary by `rule` in the order of `sort`.
void begin_gathered(Gathered& gathered, const Platform& platform, PeriodRule rule, RunSort sort) {
  gathered.result = GatherResult::gathered;
  gathered.tally = LogTally{};
  gathered.table_count = 0;
  gathered.order = make_report_order(platform, rule, sort);
}

}  // namespace

int part_count(std::uint64_t bytes, int processors, std::uint64_t smallest_part, SummaryType type) {
  const int parts = static_cast<int>(
      std::clamp<std::uint64_t>(bytes / smallest_part, 1, static_cast<std::uint64_t>(MOST_PARTS)));
  if (processors >= parts) return parts;
  return type == SummaryType::Combined ? processors : parts - parts % processors;
}

void gather_log(Gathered& gathered, const Platform& platform, PlatformFile* file,
                EntrySelection selection, SummaryType type, LogSource source, RunSort sort) {
  // A summary by day, week or quarter places the entries by their real
  // dates, which give its earliest year too (has_year_before).
  if (places_by_real_date(type)) {
    selection.real_dates_only = true;
    selection.real_dates = true;
  }
  const FileExtent extent = platform.file_extent(platform.state, file);
  const PartPlan plan = parts_to_read(platform, extent, selection, type, source);
  const PeriodRule rule{type, selection.first_year};
  begin_gathered(gathered, platform, rule, sort);
  bool read = false;
  if (plan.parts > 1) {
    gather_in_parts(gathered, platform, file, selection, rule, extent, plan);
    make_room(gathered);
    // The parts need more memory than one pass: their groups grow side by
    // side, and a key read in several parts has a group in each. Where
    // memory ran short for them, one pass may still do.
    read = gathered.result != GatherResult::out_of_memory;
    if (!read) {
      release_gathered(gathered);
      begin_gathered(gathered, platform, rule, sort);
    }
  }
  if (!read) {
    gather_in_one_pass(gathered, platform, file, selection, rule, extent, plan.parts > 1);
    make_room(gathered);
  }
  platform.close_file(platform.state, file);
}

void order_gathered(Gathered& gathered) {
  for (int t = 0; t < gathered.table_count; ++t) {
    if (!gathered.tables[t].sorted) sort_groups(gathered.tables[t]);
  }
  order_runs(gathered.order, gathered.tables, gathered.table_count);
}

Summary summary_of(const Gathered& gathered, const char* log_name, const GivenSelection& given) {
  Summary summary = summary_of(gathered.order, gathered.tally.span, log_name);
  summary.unplaced = gathered.tally.unplaced;
  summary.given = given;
  return summary;
}

// Each group of a summary by year or month lies in one period, and so in
// one year: its first entry tells it. A week may hold days of two years:
// the entries placed by their real dates tell their earliest.
bool has_year_before(const Gathered& gathered, int year) {
  if (places_by_real_date(gathered.order.rule.type)) {
    const LogSpan& span = gathered.tally.span;
    return has_real_dates(span) && span.earliest.year < year;
  }
  for (int t = 0; t < gathered.table_count; ++t) {
    const GroupTable& table = gathered.tables[t];
    for (std::size_t g = 0; g < table.group_count; ++g) {
      const CallEntry entry = group_entry(table, g);
      const int full = full_year(year_of(entry.text, entry.date_index), table.rule.first_year);
      if (full >= 0 && full < year) return true;
      // The keys of a summary by period put the years of two digits in the
      // order of their full years: in a sorted table, the first such group
      // holds its earliest.
      if (full >= 0 && table.sorted && table.rule.type != SummaryType::Combined) break;
    }
  }
  return false;
}

void release_gathered(Gathered& gathered) {
  for (int t = 0; t < gathered.table_count; ++t) release_group_table(gathered.tables[t]);
  gathered.table_count = 0;
  release_report_order(gathered.order);
}

}  // namespace callsum

#include "report/call_groups.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "report/call_time.h"

namespace callsum {

namespace {

// The first slots: a power of two that holds the first groups at most
// half full.
std::size_t first_slot_count(const GroupTable& table) {
  return std::bit_ceil(2 * table.first_count + 2);
}

// Makes the block hold at least `needed` bytes, keeping what it holds, and
// at least `first` when it is reserved; false, with the block as it was,
// when memory ran out.
bool make_room(const Platform& platform, Block& block, std::size_t needed, std::size_t first) {
  if (needed <= block.size) return true;
  std::size_t size = std::max({needed, 2 * block.size, first});
  void* bytes = block.bytes == nullptr ? platform.reserve(platform.state, size)
                                       : platform.resize(platform.state, block.bytes, size);
  if (bytes == nullptr) return false;
  block = Block{bytes, size};
  return true;
}

void release_block(const Platform& platform, Block& block) {
  if (block.bytes != nullptr) platform.release(platform.state, block.bytes);
  block = Block{nullptr, 0};
}

CallGroup* groups_of(const GroupTable& table) {
  return static_cast<CallGroup*>(table.groups.bytes);
}
std::uint32_t* slots_of(const GroupTable& table) {
  return static_cast<std::uint32_t*>(table.slots.bytes);
}
Stretch* stretches_of(const GroupTable& table) {
  return static_cast<Stretch*>(table.stretches.bytes);
}
char* texts_of(const GroupTable& table) { return static_cast<char*>(table.texts.bytes); }
ReportRun* runs_of(const ReportOrder& order) { return static_cast<ReportRun*>(order.runs.bytes); }
ReportSection* sections_of(const ReportOrder& order) {
  return static_cast<ReportSection*>(order.sections.bytes);
}

CallEntry first_entry(const GroupTable& table, const Stretch& stretch) {
  return CallEntry{texts_of(table) + stretch.text_at, stretch.date_index};
}

void add_call(Stretch& stretch, CallEntry entry) {
  CallTime time = call_seconds(entry);
  ++stretch.calls;
  stretch.seconds += time.seconds;
  if (!time.logged) ++stretch.not_logged;
}

// Linear probing from the slot the hash gives: the first free slot of
// `key`'s chain, or the one that holds its group.
std::size_t slot_for(const GroupTable& table, const SortKey& key) {
  const std::size_t mask = table.slot_count - 1;
  const std::uint32_t* slots = slots_of(table);
  const CallGroup* groups = groups_of(table);
  // The top bits of the hash are the ones every bit of the key reaches.
  const int bits = std::countr_zero(table.slot_count);
  for (std::size_t slot = static_cast<std::size_t>(key_hash(key) >> (64 - bits));;
       slot = (slot + 1) & mask) {
    if (slots[slot] == 0 || same_key(groups[slots[slot] - 1].key, key)) return slot;
  }
}

// A table of `count` slots, the groups hashed into it anew.
bool resize_slots(GroupTable& table, std::size_t count) {
  const Platform& platform = *table.platform;
  void* bytes = platform.reserve(platform.state, count * sizeof(std::uint32_t));
  if (bytes == nullptr) return false;
  std::memset(bytes, 0, count * sizeof(std::uint32_t));
  release_block(platform, table.slots);
  table.slots = Block{bytes, count * sizeof(std::uint32_t)};
  table.slot_count = count;
  const CallGroup* groups = groups_of(table);
  for (std::uint32_t group = 0; group < table.group_count; ++group) {
    slots_of(table)[slot_for(table, groups[group].key)] = group + 1;
  }
  return true;
}

// Keeps the slots at most half full.
bool make_slots_room(GroupTable& table) {
  if (2 * (table.group_count + 1) <= table.slot_count) return true;
  return resize_slots(table, std::max(2 * table.slot_count, first_slot_count(table)));
}

// A new stretch of no calls yet, with the text of `first`; NO_STRETCH
// when memory ran out.
std::uint32_t new_stretch(GroupTable& table, CallEntry first) {
  const Platform& platform = *table.platform;
  const auto length = static_cast<std::size_t>(text_length(first.text));
  if (table.stretch_count + 1 == NO_STRETCH ||
      !make_room(platform, table.stretches, (table.stretch_count + 1) * sizeof(Stretch),
                 table.first_count * sizeof(Stretch)) ||
      !make_room(platform, table.texts, table.text_used + length + 1,
                 table.first_count * PIECE_BUFFER_SIZE)) {
    return NO_STRETCH;
  }
  char* text = texts_of(table) + table.text_used;
  std::memcpy(text, first.text, length);
  text[length] = '\0';
  stretches_of(table)[table.stretch_count] =
      Stretch{table.text_used, first.date_index, NO_STRETCH, 0, 0, 0};
  table.text_used += length + 1;
  return static_cast<std::uint32_t>(table.stretch_count++);
}

// Puts the stretch last in the group of `key`, whose slot is given: a new
// group when there is none yet. False when memory ran out.
bool append_stretch(GroupTable& table, std::size_t slot, const SortKey& key,
                    std::uint32_t stretch) {
  std::uint32_t group = slots_of(table)[slot];
  if (group != 0) {
    CallGroup& existing = groups_of(table)[group - 1];
    stretches_of(table)[existing.last_stretch].next = stretch;
    existing.last_stretch = stretch;
    return true;
  }
  if (!make_room(*table.platform, table.groups, (table.group_count + 1) * sizeof(CallGroup),
                 table.first_count * sizeof(CallGroup))) {
    return false;
  }
  groups_of(table)[table.group_count] = CallGroup{key, stretch, stretch};
  slots_of(table)[slot] = static_cast<std::uint32_t>(++table.group_count);
  return true;
}

// Whether an entry of the group belongs to its last stretch. Where the
// key holds the entry's whole name part, which is no longer than the
// stretch's first, equal keys are equal names, and the text need not be
// read.
bool joins_stretch(const GroupTable& table, const Stretch& last, CallEntry entry) {
  if (entry.date_index > last.date_index) return false;
  if (name_length(entry.date_index) <= ORDER_LENGTH) return true;
  return !run_change(first_entry(table, last), entry, table.rule).new_run;
}

void add_stretch_to_run(ReportRun& run, const Stretch& stretch) {
  run.calls += stretch.calls;
  run.seconds += stretch.seconds;
  run.not_logged += stretch.not_logged;
}

}  // namespace

static_assert(sizeof(CallGroup) == 64, "a group is its key and two 32-bit stretch numbers");

GroupTable make_group_table(const Platform& platform, PeriodRule rule, std::size_t first_count) {
  GroupTable table{};
  table.platform = &platform;
  table.rule = rule;
  table.first_count = std::max<std::size_t>(first_count, 1);
  return table;
}

bool add_entry(GroupTable& table, CallEntry entry) {
  if (!make_slots_room(table)) return false;
  const SortKey key = sort_key_of(entry, table.rule);
  const std::size_t slot = slot_for(table, key);
  const std::uint32_t group = slots_of(table)[slot];
  if (group != 0) {
    Stretch& last = stretches_of(table)[groups_of(table)[group - 1].last_stretch];
    if (joins_stretch(table, last, entry)) {
      add_call(last, entry);
      return true;
    }
  }
  const std::uint32_t stretch = new_stretch(table, entry);
  if (stretch == NO_STRETCH) return false;
  Stretch& begun = stretches_of(table)[stretch];
  add_call(begun, entry);
  return append_stretch(table, slot, key, stretch);
}

void sort_groups(GroupTable& table) {
  // The keys are distinct, so the order of the groups is the only one.
  CallGroup* groups = groups_of(table);
  std::sort(groups, groups + table.group_count,
            [](const CallGroup& a, const CallGroup& b) { return compare_keys(a.key, b.key) < 0; });
  table.sorted = true;
}

bool lay_out_in_order(GroupTable& table) {
  const Platform& platform = *table.platform;
  Block stretches{nullptr, 0};
  if (table.stretch_count == 0) return true;
  if (!make_room(platform, stretches, table.stretch_count * sizeof(Stretch), 0)) return false;
  auto* laid = static_cast<Stretch*>(stretches.bytes);
  std::uint32_t count = 0;
  CallGroup* groups = groups_of(table);
  for (std::size_t g = 0; g < table.group_count; ++g) {
    std::uint32_t s = groups[g].first_stretch;
    groups[g].first_stretch = count;
    for (; s != NO_STRETCH; s = stretches_of(table)[s].next) {
      laid[count] = stretches_of(table)[s];
      laid[count].next = count + 1;
      ++count;
    }
    laid[count - 1].next = NO_STRETCH;
    groups[g].last_stretch = count - 1;
  }
  release_block(platform, table.stretches);
  table.stretches = stretches;
  return true;
}

ReportOrder make_report_order(const Platform& platform, PeriodRule rule, RunSort sort) {
  return ReportOrder{&platform,        rule, sort, Block{nullptr, 0}, 0, Block{nullptr, 0}, 0,
                     Block{nullptr, 0}};
}

bool make_room_for_runs(ReportOrder& order, const GroupTable* tables, int count) {
  // Every stretch may begin a run, and every run a section; one section
  // may hold every run. Of the scratch, only the pages of the largest
  // section's runs are ever written.
  std::size_t most = 0;
  for (int t = 0; t < count; ++t) most += tables[t].stretch_count;
  const Platform& platform = *order.platform;
  return most == 0 || (make_room(platform, order.runs, most * sizeof(ReportRun), 0) &&
                       make_room(platform, order.sections, most * sizeof(ReportSection), 0) &&
                       (order.sort == RunSort::name ||
                        make_room(platform, order.scratch, most * sizeof(ReportRun), 0)));
}

namespace {

// Whether table a's next group comes before table b's, the first table
// where both have the same key.
bool goes_first(const GroupTable* tables, const std::size_t* next, int a, int b) {
  const int order =
      compare_keys(groups_of(tables[a])[next[a]].key, groups_of(tables[b])[next[b]].key);
  return order < 0 || (order == 0 && a < b);
}

// The figure a sort other than by name puts the largest first by.
std::int64_t ReportRun::*figure_of(RunSort sort) {
  return sort == RunSort::time ? &ReportRun::seconds : &ReportRun::calls;
}

// A stable merge sort of `count` runs, the largest `figure` first, bottom
// up: sorted stretches of one, two, four ... runs are merged in pairs
// from one array into the other, `scratch` holding as many runs. Runs of
// equal figures keep their order.
void sort_section_runs(ReportRun* runs, ReportRun* scratch, std::size_t count,
                       std::int64_t ReportRun::*figure) {
  const auto before = [figure](const ReportRun& a, const ReportRun& b) {
    return a.*figure > b.*figure;
  };
  ReportRun* from = runs;
  ReportRun* into = scratch;
  for (std::size_t width = 1; width < count; width *= 2) {
    for (std::size_t start = 0; start < count; start += 2 * width) {
      const std::size_t middle = std::min(start + width, count);
      const std::size_t end = std::min(start + 2 * width, count);
      std::merge(from + start, from + middle, from + middle, from + end, into + start, before);
    }
    std::swap(from, into);
  }
  if (from != runs) std::copy(from, from + count, runs);
}

void sort_sections(ReportOrder& order) {
  ReportRun* runs = runs_of(order);
  auto* scratch = static_cast<ReportRun*>(order.scratch.bytes);
  for (std::size_t s = 0; s < order.section_count; ++s) {
    const ReportSection& section = sections_of(order)[s];
    sort_section_runs(runs + section.first_run, scratch, section.run_count, figure_of(order.sort));
  }
}

// Puts the group's stretches after the runs taken before, each joining
// the last run or beginning one; `run_key` is the key of the group whose
// stretch began the last run, nullptr before the first.
void take_group(ReportOrder& order, const GroupTable& table, const CallGroup& group,
                const SortKey*& run_key) {
  ReportRun* runs = runs_of(order);
  ReportSection* sections = sections_of(order);
  for (std::uint32_t s = group.first_stretch; s != NO_STRETCH; s = stretches_of(table)[s].next) {
    const Stretch& stretch = stretches_of(table)[s];
    CallEntry first = first_entry(table, stretch);
    RunChange change{true, true};
    if (run_key != nullptr) {
      change =
          keyed_run_change(*run_key, runs[order.run_count - 1].first, group.key, first, order.rule);
    }
    if (!change.new_run) {
      add_stretch_to_run(runs[order.run_count - 1], stretch);
      continue;
    }
    if (change.new_period) sections[order.section_count++] = ReportSection{order.run_count, 0};
    runs[order.run_count] = ReportRun{first, 0, 0, 0};
    add_stretch_to_run(runs[order.run_count++], stretch);
    ++sections[order.section_count - 1].run_count;
    run_key = &group.key;
  }
}

}  // namespace

void order_runs(ReportOrder& order, const GroupTable* tables, int count) {
  std::size_t next[MOST_TABLES] = {};
  const SortKey* run_key = nullptr;
  // The tables with groups left, in the library's binary heap: on top the
  // table whose next group comes first.
  int heap[MOST_TABLES];
  int left = 0;
  for (int t = 0; t < count; ++t) {
    if (tables[t].group_count > 0) heap[left++] = t;
  }
  const auto after = [tables, &next](int a, int b) { return goes_first(tables, next, b, a); };
  std::make_heap(heap, heap + left, after);
  while (left > 0) {
    std::pop_heap(heap, heap + left, after);
    const int winner = heap[left - 1];
    const GroupTable& table = tables[winner];
    const CallGroup& group = groups_of(table)[next[winner]++];
    take_group(order, table, group, run_key);
    if (next[winner] < table.group_count) {
      std::push_heap(heap, heap + left, after);
    } else {
      --left;
    }
  }
  if (order.sort != RunSort::name) sort_sections(order);
}

Summary summary_of(const ReportOrder& order, const LogSpan& span, const char* log_name) {
  return Summary{.type = order.rule.type,
                 .first_year = order.rule.first_year,
                 .span = span,
                 .unplaced = 0,
                 .given = {nullptr, nullptr},
                 .log_name = log_name,
                 .runs = runs_of(order),
                 .run_count = order.run_count,
                 .sections = sections_of(order),
                 .section_count = order.section_count};
}

void release_report_order(ReportOrder& order) {
  for (Block* block : {&order.runs, &order.sections, &order.scratch}) {
    release_block(*order.platform, *block);
  }
  order = make_report_order(*order.platform, order.rule, order.sort);
}

void release_group_table(GroupTable& table) {
  const Platform& platform = *table.platform;
  for (Block* block : {&table.groups, &table.slots, &table.stretches, &table.texts}) {
    release_block(platform, *block);
  }
  table = make_group_table(platform, table.rule, table.first_count);
}

CallEntry group_entry(const GroupTable& table, std::size_t group) {
  return first_entry(table, stretches_of(table)[groups_of(table)[group].first_stretch]);
}

}  // namespace callsum

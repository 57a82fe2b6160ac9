#include "platform/cpu_quota.h"

#include <climits>
#include <cstdint>

namespace callsum {
namespace {

// Large enough for any quota or period the kernel takes, small enough
// that no sum of digits below can overflow.
constexpr std::int64_t LARGEST_NUMBER = std::int64_t{1} << 50;

// The text without the line end the kernel puts after it.
std::string_view without_line_end(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

// The positive decimal number the whole text is, or 0.
std::int64_t positive_number(std::string_view text) {
  text = without_line_end(text);
  if (text.empty()) return 0;
  std::int64_t number = 0;
  for (char digit : text) {
    if (digit < '0' || digit > '9') return 0;
    number = number * 10 + (digit - '0');
    if (number > LARGEST_NUMBER) return 0;
  }
  return number;
}

// The line of `text` that starts at `from`, without its line end.
std::string_view line_at(std::string_view text, std::size_t from) {
  const std::size_t end = text.find('\n', from);
  return text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
}

bool lists_controller(std::string_view controllers, std::string_view controller) {
  if (controller.empty()) return controllers.empty();
  for (;;) {
    const std::size_t comma = controllers.find(',');
    if (controllers.substr(0, comma) == controller) return true;
    if (comma == std::string_view::npos) return false;
    controllers.remove_prefix(comma + 1);
  }
}

}  // namespace

int quota_processors(std::string_view quota, std::string_view period) {
  const std::int64_t time = positive_number(quota);
  const std::int64_t every = positive_number(period);
  if (time == 0 || every == 0) return 0;
  const std::int64_t processors = (time + every - 1) / every;
  return processors < INT_MAX ? static_cast<int>(processors) : INT_MAX;
}

int cpu_max_processors(std::string_view cpu_max) {
  const std::size_t space = cpu_max.find(' ');
  if (space == std::string_view::npos) return 0;
  return quota_processors(cpu_max.substr(0, space), cpu_max.substr(space + 1));
}

std::string_view cgroup_path(std::string_view self_cgroup, std::string_view controller) {
  for (std::size_t from = 0; from < self_cgroup.size();) {
    const std::string_view line = line_at(self_cgroup, from);
    from += line.size() + 1;
    const std::size_t first = line.find(':');
    if (first == std::string_view::npos) continue;
    const std::size_t second = line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    if (lists_controller(controllers, controller)) return line.substr(second + 1);
  }
  return {};
}

std::string_view parent_cgroup(std::string_view path) {
  if (path.size() < 2 || path.front() != '/') return {};
  const std::size_t slash = path.rfind('/');
  return path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace callsum

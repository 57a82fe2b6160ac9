// The tasks of run_tasks taken in turn: each thread that runs them takes
// the next task not yet begun until none is left, so that a few threads
// run any number of tasks. Shared by the hosts.
#pragma once

#include <atomic>

namespace callsum {

// The most threads run_tasks starts.
constexpr int MOST_THREADS = 63;

// The threads that run `count` tasks on `workers`, the calling thread
// one of them: at most one for each task.
inline int threads_to_start(int workers, int count) {
  const int fewest = workers < count ? workers : count;
  return (fewest < MOST_THREADS + 1 ? fewest : MOST_THREADS + 1) - 1;
}

struct TaskTurns {
  void (*task)(void* context, int index);
  void* context;
  int count;
  std::atomic<int> next{0};
};

// Runs the tasks not yet begun, one at a time, until none is left. The
// count alone is shared: what a task does is seen by the others once
// they have been joined.
inline void take_turns(TaskTurns& turns) {
  for (int i = turns.next.fetch_add(1, std::memory_order_relaxed); i < turns.count;
       i = turns.next.fetch_add(1, std::memory_order_relaxed)) {
    turns.task(turns.context, i);
  }
}

}  // namespace callsum

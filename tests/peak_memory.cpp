// Runs a program and writes how it ended and its peak resident set size:
//
//   peak_memory RESULT PROGRAM [ARGUMENT...]
//
// RESULT receives "STATUS KILOBYTES": the wait status word and the peak
// resident set size that wait4 reports for the program. A child counts
// the resident pages of the process that forked it in its own peak, even
// after it has started another program, so a test starts the program it
// measures through this small process rather than itself.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: peak_memory RESULT PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) return 2;
  }
  std::FILE* result = std::fopen(argv[1], "w");
  if (result == nullptr) return 2;
  std::fprintf(result, "%d %ld\n", status, usage.ru_maxrss);
  return std::fclose(result) == 0 ? 0 : 2;
}

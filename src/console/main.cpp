/*
 * Starts the host and returns the run's status as the exit status.
 */
#include "console/run_callsum.h"
#include "platform/platform.h"

int main(int argc, char** argv) { return callsum::run_callsum(argc, argv, callsum::start_host()); }

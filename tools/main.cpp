// The veneer command-line tool. Each command family lives in its own file and registers itself
// in the command table.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/Commands.h"

int main(int argc, char** argv) {
  return veneer::tools::RunCommandLine(argc, argv);
}

// velmo: writes the skip-pattern constants of an annotated Spin2 source.
#include <string>
#include <vector>

#include "io/platform.h"
#include "run/driver.h"

int main(int argc, char** argv) {
  velmo::InstallSignalCleanup();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  auto fs = velmo::MakeSystemFileSystem();
  auto console = velmo::MakeSystemConsole();
  return velmo::RunVelmo(arguments, *fs, *console);
}

#pragma once

#include <memory>
#include <string>

#include "app/morvel.h"
#include "support/recording_host.h"

namespace talvoren::test {

// The program after start-up on the given INI file (which need not exist), its files beside it
// in dir, attached to the host.
inline std::unique_ptr<TMorvel> startedProgram(RecordingHost& host, const std::string& dir,
                                               const std::string& iniPath) {
  auto morvel = std::make_unique<TMorvel>(host, StartOptions{iniPath, dir + "/"});
  morvel->start();
  return morvel;
}

}  // namespace talvoren::test

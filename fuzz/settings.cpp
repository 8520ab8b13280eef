// The settings file: read, set, reread. Never crashes, and a start never loses what the start
// before it read: every value read survives a save and the next read, and no file is set aside.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/settings_file.h"
#include "fuzz_support.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace aw;
  // Memory-backed where there is one: every save syncs the file and its folder.
  static const fs::path dir = (fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                              ("aw-fuzz-settings-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path path = dir / "settings.json";
  std::ofstream(path, std::ios::binary) << fuzz::text(data, size);

  std::map<std::string, SettingsFile::Stored, std::less<>> read;
  {
    SettingsFile first(path);
    first.set("fuzz", first.find("fuzz") ? 2 : 1);  // a save writes back every value read
    read = first.values();
  }
  bool warned = false;
  SettingsFile second(path, [&](const std::string&) { warned = true; });
  // The file a save wrote reads back whole, with the same values.
  if (warned || second.values() != read) std::abort();
  return 0;
}

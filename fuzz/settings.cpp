// The settings file: read, set, reread. Never crashes, and a start never loses what the start
// before it read: every value read survives a save and the next read, and no file is set aside.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/settings_file.h"
#include "fuzz_support.h"

namespace fs = std::filesystem;

namespace {
// Memory-backed where there is one: every save syncs the file and its folder.
struct ScratchFolder {
  fs::path path = (fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                  ("aw-fuzz-settings-" + std::to_string(::getpid()));
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
} scratch;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace aw;
  const fs::path& dir = scratch.path;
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

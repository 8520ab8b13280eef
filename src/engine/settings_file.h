// The stored settings: integers and floats by key, kept in a JSON file that is replaced
// atomically on every change (temp file, fsync, rename, fsync of the directory).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace aw {

class SettingsFile {
 public:
  using Stored = std::variant<int, float>;

  // No path: kept in memory only.
  SettingsFile() = default;
  // Reads the file if it exists, keeping every key it can. A file that is no JSON object, or none
  // of whose sections ("ints", "floats") is an object, is renamed aside with a warning (given to
  // `warn`) and the store starts empty. Otherwise each thing that cannot be kept is dropped with a
  // warning and the rest kept: a section that is not an object, a value the store cannot write
  // back (a string, an int past 32 bits, a float past a float's range), and of a key in both
  // sections the value of the other type (floats for keys `storedAsFloat` says, the integer for
  // every other key). Temp files left by killed writes are removed.
  explicit SettingsFile(std::filesystem::path path, const std::function<void(const std::string&)>& warn = {},
                        const std::function<bool(std::string_view)>& storedAsFloat = {});

  const Stored* find(std::string_view key) const;
  const std::map<std::string, Stored, std::less<>>& values() const { return values_; }
  // Returns false (and keeps the value in memory) when the file could not be written.
  bool set(std::string_view key, Stored value);
  bool erase(std::string_view key);

  const std::filesystem::path& path() const { return path_; }
  const std::string& lastError() const { return lastError_; }

  // Called after the temp file is complete and before it replaces the old file; lets tests
  // simulate a crash at the worst moment.
  static inline std::function<void()> beforeRenameForTest;

 private:
  bool save();
  std::filesystem::path path_;
  std::map<std::string, Stored, std::less<>> values_;
  bool writable_ = false;
  std::string lastError_;
};

}  // namespace aw

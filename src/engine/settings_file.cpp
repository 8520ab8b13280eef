/*
 * Keeps integer and float settings in a map and mirrors them to a JSON file. The constructor
 * clears leftover temp files, then parses the file key by key or, if it is unusable as a whole,
 * moves it aside. Only when the path is free or its content was read does it set writable_,
 * without which save() refuses to touch the disk. After that each real change through set or erase
 * rewrites the whole file, and the map keeps the change even if writing fails.
 */
#include "engine/settings_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace aw {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Call it straight after the failed call, before another one can overwrite errno.
std::string errnoText(const std::string& what, const fs::path& p) {
  return what + " " + p.string() + ": " + std::strerror(errno);
}

// A stored value, or why it cannot be one: only what the writer can write back is kept.
std::string readValue(const json& v, bool isInt, SettingsFile::Stored& out) {
  if (isInt) {
    if (!v.is_number_integer()) return "is not an integer";
    // Large unsigned numbers are compared as unsigned: 18446744073709551615 read as long long
    // would be -1 and pass as an int.
    bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= INT_MAX
                                       : v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX;
    if (!fits) return v.dump() + " is outside -2147483648 to 2147483647";
    out = static_cast<int>(v.get<long long>());
  } else {
    if (!v.is_number()) return "is not a number";
    double x = v.get<double>();
    // Written as a negated test so that NaN is refused too. Whole numbers such as 3 are accepted
    // as floats.
    if (!(std::fabs(x) <= FLT_MAX)) return v.dump() + " does not fit a float";
    out = static_cast<float>(x);
  }
  return {};
}

// Parses the file into `out`, salvaging key by key; returns an error text for a file that is
// unusable as a whole (no JSON object, or no section of it readable), empty otherwise. What cannot
// be kept is dropped with a warning: a key's value, a section that is not an object, and of a key
// found in both sections the value of the other type than the key's own (`storedAsFloat`).
std::string parse(const std::string& text, std::map<std::string, SettingsFile::Stored, std::less<>>& out,
                  const std::function<bool(std::string_view)>& storedAsFloat,
                  const std::function<void(const std::string&)>& drop) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return "not a JSON object";
  // A bad section condemns the file only if the other is not readable either. An object with
  // neither section is valid and gives no settings.
  std::string badSection;
  bool readable = false;
  for (const char* section : {"ints", "floats"}) {
    if (!doc.contains(section)) continue;
    const json& s = doc[section];
    if (!s.is_object()) {
      badSection = std::string("\"") + section + "\" is not an object";
      continue;
    }
    readable = true;
    bool isInt = section[0] == 'i';
    for (auto& [key, v] : s.items()) {
      SettingsFile::Stored value;
      std::string problem = readValue(v, isInt, value);
      if (!problem.empty()) {
        drop(std::string(section) + " \"" + key + "\" " + problem + "; that setting is dropped");
        continue;
      }
      // Keys are unique within a section and ints are read first, so a clash turns up in the
      // floats pass, with the integer already stored. For 1 in ints and 0.5 in floats, 1 stays
      // unless storedAsFloat names the key.
      auto [it, added] = out.try_emplace(key, value);
      if (added) continue;
      bool keepFloat = storedAsFloat && storedAsFloat(key);
      const SettingsFile::Stored& i = isInt ? value : it->second;
      const SettingsFile::Stored& f = isInt ? it->second : value;
      drop("\"" + key + "\" is in both ints (" + std::to_string(std::get<int>(i)) + ") and floats (" +
           json(std::get<float>(f)).dump() + "); its " + (keepFloat ? "float" : "integer") + " is kept");
      it->second = keepFloat ? f : i;
    }
  }
  if (!badSection.empty() && !readable) return badSection;
  if (!badSection.empty()) drop(badSection + "; its settings are dropped, the others kept");
  return {};
}

// Temp files of writes that were killed before their rename: `settings.json.tmp-PID-N` of a
// process that no longer runs.
void removeStaleTemps(const fs::path& path) {
  std::string prefix = path.filename().string() + ".tmp-";
  std::error_code ec;
  for (fs::directory_iterator it(path.parent_path().empty() ? "." : path.parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    int pid = 0;
    const char* first = name.data() + prefix.size();
    auto [rest, err] = std::from_chars(first, name.data() + name.size(), pid);
    // A pid of 0 or less would make kill address process groups. Files with this process's own pid
    // are left, as another store here may be writing one.
    if (err != std::errc() || rest == first || *rest != '-' || pid <= 0 || pid == ::getpid()) continue;
    // Signal 0 only asks whether the process exists. Any error but ESRCH, such as EPERM for
    // another user's process, leaves the file alone.
    if (::kill(pid, 0) != 0 && errno == ESRCH) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

// write may take only part of the data or be interrupted by a signal, so it goes on until nothing
// is left. On false, errno still tells why.
bool writeAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

SettingsFile::SettingsFile(fs::path path, const std::function<void(const std::string&)>& warn,
                           const std::function<bool(std::string_view)>& storedAsFloat)
    : path_(std::move(path)) {
  auto report = [&](const std::string& s) {
    if (warn) warn(s);
  };
  std::error_code ec;
  // An ec from create_directories is not reported here; a directory that is missing shows up when
  // save() cannot create its temp file.
  fs::create_directories(path_.parent_path(), ec);
  removeStaleTemps(path_);
  if (!fs::exists(path_, ec)) {
    writable_ = true;
    return;
  }
  std::ifstream in(path_, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  auto drop = [&](const std::string& what) { report("settings file " + path_.string() + ": " + what); };
  std::string problem = in ? parse(buf.str(), values_, storedAsFloat, drop) : std::string("cannot be read");
  if (problem.empty()) {
    writable_ = true;
    return;
  }
  values_.clear();
  // Set the bad file aside under a name no earlier run used, so nothing is overwritten.
  fs::path aside;
  for (int i = 1;; ++i) {
    aside = path_;
    aside += ".corrupt-" + std::to_string(i);
    if (!fs::exists(aside, ec)) break;
  }
  fs::rename(path_, aside, ec);
  if (ec) {
    // writable_ stays false here, so no later save can replace the file that could not be moved.
    lastError_ =
        "settings file " + path_.string() + " is " + problem + " and could not be set aside (" + ec.message() + ")";
    report(lastError_ + "; settings are kept in memory only");
    return;
  }
  report("settings file " + path_.string() + " is " + problem + "; moved to " + aside.string() +
         " and starting with empty settings");
  writable_ = true;
}

// The pointer stays valid until its key is erased; a later set changes the value it points to.
const SettingsFile::Stored* SettingsFile::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

bool SettingsFile::set(std::string_view key, Stored value) {
  auto it = values_.find(key);
  // The type is part of the comparison: float 1 over int 1 is a change and moves the key to the
  // other section.
  if (it != values_.end() && it->second == value) return true;
  values_.insert_or_assign(std::string(key), value);
  return save();
}

bool SettingsFile::erase(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return true;
  values_.erase(it);
  return save();
}

bool SettingsFile::save() {
  // A store without a path has nothing to write and reports success.
  if (path_.empty()) return true;
  if (!writable_) return false;
  json doc = {{"ints", json::object()}, {"floats", json::object()}};
  for (auto& [key, v] : values_) {
    if (auto* i = std::get_if<int>(&v))
      doc["ints"][key] = *i;
    else
      doc["floats"][key] = std::get<float>(v);
  }
  std::string text = doc.dump(2) + "\n";

  // Shared by all stores of the process, so that two of them with the same path never pick the
  // same temp name.
  static std::atomic<unsigned> counter{0};
  fs::path tmp = path_;
  tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    lastError_ = errnoText("cannot create", tmp);
    return false;
  }
  // The data must be on disk before the rename, or a crash could leave the real name pointing at
  // an incomplete file.
  bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  if (!ok) lastError_ = errnoText("cannot write", tmp);
  ::close(fd);
  if (ok && beforeRenameForTest) beforeRenameForTest();
  if (ok && ::rename(tmp.c_str(), path_.c_str()) != 0) {
    lastError_ = errnoText("cannot replace", path_);
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  lastError_.clear();
  // Makes the rename itself last through a crash. A failure is not reported, since the new file is
  // already in place.
  int dir = ::open(path_.parent_path().empty() ? "." : path_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace aw

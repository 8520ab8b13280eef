#include "layering/layering.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace aw::layering {
namespace {

namespace fs = std::filesystem;

struct Entry {
  std::string object;
  bool recorded = true;           // false: ninja has no dependencies for it
  bool valid = true;              // false: the object changed after they were recorded
  std::vector<std::string> deps;  // the source first
};

// The listing of `ninja -t deps`: "<object>: #deps N, deps mtime M (VALID|STALE)", then one
// indented line per dependency, or "<object>: deps not found". Other lines are ninja's chatter.
std::vector<Entry> parse(std::string_view listing) {
  std::vector<Entry> entries;
  while (!listing.empty()) {
    auto end = listing.find('\n');
    std::string_view line = listing.substr(0, end);
    listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + 1);
    if (line.starts_with("    ")) {
      if (!entries.empty()) entries.back().deps.emplace_back(line.substr(4));
    } else if (auto at = line.find(": #deps "); at != std::string_view::npos) {
      entries.push_back({std::string(line.substr(0, at)), true, line.ends_with("(VALID)"), {}});
    } else if (constexpr std::string_view missing = ": deps not found"; line.ends_with(missing)) {
      entries.push_back({std::string(line.substr(0, line.size() - missing.size())), false, false, {}});
    }
  }
  return entries;
}

std::string normal(std::string_view path) { return fs::path(path).lexically_normal().generic_string(); }

// The first folder of a relative path ("mission"), empty for none.
std::string firstFolder(const std::string& relative) {
  auto slash = relative.find('/');
  return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

// The folder of a path with its slash ("mission/", "/usr/include/nlohmann/").
std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

class Checker {
 public:
  explicit Checker(const Layers& layers) : games_(layers.games) {
    for (const auto& root : layers.roots) {
      fs::path r = fs::path(root).lexically_normal();
      roots_.push_back(r.has_filename() ? r : r.parent_path());
    }
  }

  void learnStandard(const Entry& probe) {
    for (const auto& dep : probe.deps) standard_.insert(normal(dep));
  }

  // The path relative to the first root that holds it, else empty.
  std::string relative(std::string_view path) const {
    fs::path p = fs::path(path).lexically_normal();
    for (const auto& root : roots_) {
      fs::path rel = p.lexically_relative(root);
      if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
    }
    return {};
  }

  int layer(const std::string& folder) const {
    auto it = std::find(games_.begin(), games_.end(), folder);
    return it == games_.end() ? -1 : static_cast<int>(it - games_.begin());
  }

  // Why a game object of layer `own` may not include the header; empty when it may.
  std::string gameReason(int own, const std::string& relative, const std::string& path) const {
    if (relative.empty())
      return standard_.count(normal(path)) ? ""
                                           : "not a standard library header (third-party headers stay in the engine)";
    std::string folder = firstFolder(relative);
    if (folder == "platform") return "";
    int other = layer(folder);
    if (other >= 0 && other <= own) return "";
    if (other > own) return "against the layers (" + folder + " is above " + games_[own] + ")";
    if (folder == "engine") return "an engine header (game code reaches the engine through platform/)";
    return "not a platform or game header";
  }

  static std::string engineReason(const std::string& relative) {
    std::string folder = firstFolder(relative);
    return relative.empty() || folder == "engine" || folder == "platform"
               ? ""
               : "the engine includes only engine/ and platform/ headers";
  }

 private:
  std::vector<fs::path> roots_;
  std::vector<std::string> games_;
  std::set<std::string> standard_;
};

}  // namespace

std::string Finding::text() const {
  std::string out = file + (header.empty() ? "" : " includes " + header) + ": " + reason;
  if (more) out += " (and " + std::to_string(more) + " more under " + folderOf(header) + ")";
  return out;
}

Result check(std::string_view listing, const Layers& layers) {
  Result result;
  std::vector<Entry> entries = parse(listing);
  Checker checker(layers);

  auto probe =
      std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.object == layers.standardObject; });
  if (probe == entries.end() || !probe->recorded || !probe->valid) {
    result.findings.push_back(
        {layers.standardObject, "", "the standard library's headers are unknown: build it first"});
    return result;
  }
  checker.learnStandard(*probe);

  for (const Entry& entry : entries) {
    if (!entry.recorded || entry.deps.empty()) {
      result.findings.push_back({entry.object, "", "no recorded dependencies: build it first"});
      continue;
    }
    std::string source = checker.relative(entry.deps.front());
    std::string folder = firstFolder(source);
    int layer = checker.layer(folder);
    if (layer < 0 && folder != "engine") continue;
    ++result.checked;
    std::string file = "src/" + source;
    if (!entry.valid) {
      result.findings.push_back({file, "", "changed since its dependencies were recorded: build it first"});
      continue;
    }
    // One finding per include the file makes: what a reported header includes from its own
    // folder is only counted.
    std::size_t first = result.findings.size();
    for (auto dep = entry.deps.begin() + 1; dep != entry.deps.end(); ++dep) {
      std::string relative = checker.relative(*dep);
      std::string reason = layer >= 0 ? checker.gameReason(layer, relative, *dep) : Checker::engineReason(relative);
      if (reason.empty()) continue;
      std::string header = relative.empty() ? normal(*dep) : relative;
      auto same = std::find_if(result.findings.begin() + static_cast<std::ptrdiff_t>(first), result.findings.end(),
                               [&](const Finding& f) {
                                 std::string folder = folderOf(f.header);
                                 return !folder.empty() && header.starts_with(folder);
                               });
      if (same != result.findings.end())
        ++same->more;
      else
        result.findings.push_back({file, header, reason});
    }
  }
  return result;
}

}  // namespace aw::layering

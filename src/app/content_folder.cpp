/*
 * Works out where the content lies by testing candidate paths in turn, with filesystem errors
 * becoming an empty path or a failed test instead of an exception.
 */
#include "app/content_folder.h"

namespace aw {

namespace fs = std::filesystem;

fs::path runningExecutable() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self;
}

std::optional<fs::path> contentFolderOnDisk(const std::optional<fs::path>& given, const fs::path& executable) {
  if (given) return given;
  std::error_code ec;
  fs::path installed = executable.parent_path().parent_path() / "share/alleyway/content";
  if (!executable.empty() && fs::is_directory(installed, ec)) return installed;
  // For an executable outside the build folder this path starts with "..", while /b/bin/app
  // against /b gives bin/app and passes.
  fs::path fromBuild = executable.lexically_relative(fs::weakly_canonical(ALLEYWAY_BUILD_DIR, ec));
  bool inBuild = !fromBuild.empty() && *fromBuild.begin() != "..";
  if (inBuild && fs::is_directory(ALLEYWAY_SOURCE_CONTENT, ec)) return fs::path(ALLEYWAY_SOURCE_CONTENT);
  return std::nullopt;
}

}  // namespace aw

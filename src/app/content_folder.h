// Where the content lies on disk, for what reads files beside the content built into the
// executable (docs/command-line.md).
#pragma once

#include <filesystem>
#include <optional>

namespace aw {

// The path of the running executable (empty when the system does not say).
std::filesystem::path runningExecutable();

// The content folder on disk, if any: `given` (the --content folder); else the installed one,
// share/alleyway/content beside the executable's bin/; else, for an executable inside the build
// folder, the source tree's content/. Found from the executable's own place, so that an unpacked
// package works wherever it lies.
std::optional<std::filesystem::path> contentFolderOnDisk(const std::optional<std::filesystem::path>& given,
                                                         const std::filesystem::path& executable = runningExecutable());

}  // namespace aw

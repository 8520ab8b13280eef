// The JSON Schema (draft 2020-12) of content files, made from the type registry so that it
// describes exactly the components, fields and operations the loader knows. See docs/authoring.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aw {

// The kinds of content file, as `alleyway schema FILE` names them: scene, template, project,
// assets, animator.
const std::vector<std::string>& contentFileKinds();

// The schema, as JSON text. With a file kind, its root describes that kind's files; without one,
// any content file. Nothing for an unknown kind.
std::optional<std::string> contentSchema(std::string_view fileKind = {});

}  // namespace aw

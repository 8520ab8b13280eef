// What `alleyway check` looks at on the screens a player sees: every pressable button says what it
// does (a warning when it shows neither a label nor an icon), and with --layout every screen's
// widgets lie clear of one another and of the minimap, and every text fits its rectangle and the
// screen and stands out from what it is painted on (see docs/content-format.md, "Interface
// checks").
#pragma once

#include <string>
#include <vector>

namespace aw {

class SceneObject;

// The average advance of a glyph of the viewer's font (DejaVu Sans Bold), as a fraction of the
// font size, over the printable ASCII characters: the layout check measures texts with it.
inline constexpr float kAverageGlyphWidth = 0.57f;

struct InterfaceFindings {
  std::vector<std::string> warnings;  // buttons that show nothing of what they do
  std::vector<std::string> layout;    // with --layout: overlaps, the minimap covering, texts that do not fit or
                                      // do not stand out
};

// Looks at a scene after its first frame, or a template just built (`scene` false: only labels).
void inspectInterface(const std::string& file, const std::vector<SceneObject*>& roots, bool scene, bool layout,
                      InterfaceFindings& out);

}  // namespace aw

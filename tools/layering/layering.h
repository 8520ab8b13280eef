// The layering check: reads the header dependencies the compiler recorded for each object (the
// listing of `ninja -t deps`) and reports every include that goes against the layers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace aw::layering {

struct Layers {
  // The folders that hold src/'s folders by name: src/ itself and the game's include root.
  std::vector<std::string> roots;
  // The game folders, lowest first: each may include platform/ and the folders up to itself.
  std::vector<std::string> games;
  // The object (as listed) whose source includes every standard header: whatever it reaches is
  // the standard library.
  std::string standardObject;
};

// An include against the layers, or an object the listing cannot vouch for (no header then).
struct Finding {
  std::string file;    // the object's source ("src/mission/GameManager.cpp"), else the object
  std::string header;  // relative to a root ("engine/engine.h"), else as recorded
  std::string reason;
  int more = 0;  // further offending headers of the file under the header's folder, not listed
  std::string text() const;
};

struct Result {
  std::vector<Finding> findings;
  int checked = 0;  // objects of game and engine folders
};

// Game objects may include platform/, their own and lower game folders and the standard library;
// engine objects anything but game and app headers. Other objects are not checked.
Result check(std::string_view listing, const Layers& layers);

}  // namespace aw::layering

// Registers every game behaviour with the type registry, folder by folder.
#pragma once

namespace aw {
void registerGameTypes();
}

/*
 * Keeps flags in the integer store; a stored 2 reads as false even when the default is true.
 */
#include "frontend/StoredFlags.h"

#include "platform/store.h"

namespace aw {

void StoredFlags::SetBool(std::string_view key, bool value) { Store::setInt(key, value ? 1 : 0); }

bool StoredFlags::GetBool(std::string_view key, bool defaultValue) {
  return Store::hasKey(key) ? Store::getInt(key) == 1 : defaultValue;
}

}  // namespace aw

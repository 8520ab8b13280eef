// The persistent key/value store of integers and floats, written through on every change.
#pragma once

#include <string_view>

namespace aw::Store {

int getInt(std::string_view key, int defaultValue = 0);
void setInt(std::string_view key, int value);
float getFloat(std::string_view key, float defaultValue = 0);
void setFloat(std::string_view key, float value);
bool hasKey(std::string_view key);
void deleteKey(std::string_view key);

}  // namespace aw::Store

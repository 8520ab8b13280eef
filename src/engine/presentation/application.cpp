#include "platform/application.h"

#include <cctype>
#include <string>

#include "engine/engine.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace aw::Application {

namespace {
// Why the text is no web address, or null: a scheme (a letter, then letters, digits, '+', '-'
// or '.') and a ':', and no spaces or control characters anywhere.
const char* malformed(std::string_view url) {
  std::size_t colon = url.find(':');
  if (url.empty()) return "it is empty";
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
    return "it has no scheme (such as https:)";
  for (std::size_t i = 1; i < colon; ++i) {
    auto c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "its scheme has a character no scheme may have";
  }
  for (char ch : url) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return "it holds a space or a control character";
  }
  return nullptr;
}
}  // namespace

void openURL(std::string_view url) {
  if (const char* why = malformed(url)) {
    Log::error("Application::openURL: \"" + std::string(url) + "\" is not a web address: " + why);
    return;
  }
  Trace::event("open_url", {{"url", url}});
}

void quit() { Engine::current().quit(); }

}  // namespace aw::Application

// The application: outside links and quitting.
#pragma once

#include <string_view>

namespace aw::Application {

// Opens a web address (http, https, a store's scheme...) in the browser or store. The address is
// handed over as a single argument, never through a shell; headless it is only traced as
// "open_url". An address without a scheme, or with spaces or control characters, is logged as an
// error and not opened.
void openURL(std::string_view url);

// Runs the application-quit moment now; the run ends after the current frame.
void quit();

}  // namespace aw::Application

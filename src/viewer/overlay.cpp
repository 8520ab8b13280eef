/*
 * Cuts a trace stream into lines and shows the latest ones beside the frame figures in an ImGui
 * window. Bytes come in through overflow() or xsputn(), go on to the next stream and are then
 * split at newlines; drawOverlay() reads the kept lines through OverlayFacts.
 */
#include "viewer/overlay.h"

#include <imgui.h>

#include <ostream>

namespace aw::viewer {

int TraceTail::overflow(int c) {
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  char ch = static_cast<char>(c);
  xsputn(&ch, 1);
  return c;
}

std::streamsize TraceTail::xsputn(const char* s, std::streamsize n) {
  if (next_) next_->write(s, n);
  for (std::streamsize i = 0; i < n; ++i) {
    if (s[i] != '\n') {
      line_ += s[i];
      continue;
    }
    // A line counts once its newline has come; until then it waits in line_, even across calls.
    lines_.push_back(std::move(line_));
    line_.clear();
    if (lines_.size() > kKept) lines_.pop_front();
  }
  return n;
}

int TraceTail::sync() {
  if (next_) next_->flush();
  return 0;
}

void drawOverlay(const OverlayFacts& f) {
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(560, 0), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.8f);
  if (!ImGui::Begin("Debug (F1)")) {
    // ImGui wants End() after Begin() even when Begin() returns false.
    ImGui::End();
    return;
  }
  ImGui::Text("frame %lld   real %.2f s   game %.2f s", f.frame, f.realSeconds, f.gameSeconds);
  ImGui::Text("frame time %.2f ms (drawing %.2f ms)", f.frameMs, f.drawMs);
  ImGui::Separator();
  ImGui::TextDisabled("trace, last events");
  if (f.trace)
    for (const std::string& line : *f.trace) ImGui::TextUnformatted(line.c_str());
  ImGui::Separator();
  ImGui::TextDisabled("under the pointer");
  for (const std::string& w : f.widgets) ImGui::BulletText("widget %s", w.c_str());
  for (const std::string& w : f.world) ImGui::BulletText("%s", w.c_str());
  if (f.widgets.empty() && f.world.empty()) ImGui::TextDisabled("nothing");
  ImGui::End();
}

}  // namespace aw::viewer

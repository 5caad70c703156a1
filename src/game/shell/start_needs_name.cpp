/*
 * Each frame the field's text is tested for blankness, and that one answer drives both the button
 * and the hint.
 */
#include "game/shell/start_needs_name.h"

namespace dropline {

bool IsBlankName(std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') continue;
    // U+00A0 and U+3000, the no-break and ideographic spaces, look just as empty.
    if (name.substr(i, 2) == "\xC2\xA0") {
      // The loop's own step covers one byte, so the second byte is skipped here.
      ++i;
      continue;
    }
    if (name.substr(i, 3) == "\xE3\x80\x80") {
      i += 2;
      continue;
    }
    return false;
  }
  return true;
}

void StartNeedsName::OnFrame() {
  const eng::TextInputField* field = nameField.Get();
  // Without a field nothing counts as blank, so the button is enabled.
  const bool blank = field && IsBlankName(field->text);
  if (eng::Button* b = startButton.Get()) b->SetEnabled(!blank);
  if (eng::Object* h = hint.Get(); h && h->ActiveSelf() != blank) h->SetActive(blank);
}

}  // namespace dropline

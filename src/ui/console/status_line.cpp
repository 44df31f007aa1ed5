/*
 * Builds the single line shown for a form that asks nothing. StatusLine turns each shown progress
 * bar into BarText and each shown label with a caption into its text. FitTexts then shortens the
 * texts to the width, and the pieces are joined with two blanks. StatusMessage takes only the
 * first shown label's caption, even an empty one.
 */
#include "ui/console/status_line.h"

#include <algorithm>
#include <vector>

#include "ui/label.h"

namespace run::ui::console {

namespace {
constexpr const char* Separator = "  ";
constexpr const char* Ellipsis = "...";

std::size_t JoinedLength(const std::vector<std::string>& parts) {
  std::size_t length = 0;
  for (const std::string& part : parts) length += part.size();
  // Each gap between parts adds the separator's 2 characters; an empty list has length 0.
  return parts.empty() ? 0 : length + (parts.size() - 1) * std::char_traits<char>::length(Separator);
}

// Shortens texts (not bars) from their start, longest first, until the line fits
// or nothing is left to shorten.
void FitTexts(std::vector<std::string>& parts, const std::vector<bool>& isText, std::size_t width) {
  const std::size_t ellipsis = std::char_traits<char>::length(Ellipsis);
  const std::size_t shortest = ellipsis + 1;
  // Example with width 30, a text of 18 characters and a bar of 22: they join to 42, so the text
  // is cut to max(4, 18 - 12) = 6 characters, "..." plus its last 3, and the line becomes 30.
  for (std::size_t length = JoinedLength(parts); length > width; length = JoinedLength(parts)) {
    std::size_t longest = parts.size();
    for (std::size_t i = 0; i < parts.size(); ++i)
      if (isText[i] && parts[i].size() > shortest && (longest == parts.size() || parts[i].size() > parts[longest].size()))
        longest = i;
    // Only bars, or texts of 4 characters or fewer, are left, so the line stays longer than width.
    if (longest == parts.size()) return;
    std::string& part = parts[longest];
    const std::size_t target = std::max(shortest, part.size() - std::min(part.size(), length - width));
    part = Ellipsis + part.substr(part.size() - (target - ellipsis));
  }
}
} // namespace

std::string BarText(const TProgressBar& bar) {
  const long long range = static_cast<long long>(bar.Max()) - bar.Min();
  const long long done = static_cast<long long>(bar.Position()) - bar.Min();
  // The arithmetic runs in long long, so a large range cannot overflow int. Min 0, Max 900 and
  // Position 250 give 250*20/900 = 5 '#' cells and 15 '-' cells; a range of 0 or less gives an
  // empty bar.
  const int filled = range <= 0 ? 0 : static_cast<int>(done * BarCells / range);
  return "[" + std::string(static_cast<std::size_t>(filled), '#') + std::string(static_cast<std::size_t>(BarCells - filled), '-') + "]";
}

std::string StatusLine(const TFormParts& parts, std::size_t width) {
  std::vector<std::string> texts;
  std::vector<bool> isText;
  for (TControl* control : parts.Shown) {
    if (auto* bar = dynamic_cast<const TProgressBar*>(control)) {
      texts.push_back(BarText(*bar));
      isText.push_back(false);
    } else if (dynamic_cast<const TLabel*>(control) && !control->Caption().empty()) {
      texts.push_back(control->Caption());
      isText.push_back(true);
    }
  }
  FitTexts(texts, isText, width);
  std::string line;
  for (const std::string& text : texts) line += (line.empty() ? "" : Separator) + text;
  return line;
}

std::string StatusMessage(const TFormParts& parts) {
  for (TControl* control : parts.Shown)
    if (dynamic_cast<const TLabel*>(control)) return control->Caption();
  return {};
}

} // namespace run::ui::console

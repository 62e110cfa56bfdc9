// SPDX-License-Identifier: MIT
#include "cli/view/text.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <map>
#include <new>

#include "cli/base/printable.h"

namespace heatclust::cli {
namespace {

// The length of the character at `i` (1 to 4 bytes) when XML may hold it,
// else 0: not well-formed UTF-8, or U+FFFE or U+FFFF, which XML excludes.
std::size_t SequenceLength(const std::string& text, std::size_t i) {
  if (static_cast<unsigned char>(text[i]) < 0x80) return 1;
  const std::size_t length = Utf8SequenceLength(text, i);
  const bool excluded = length == 3 && text.compare(i, 2, "\xEF\xBF") == 0 &&
                        static_cast<unsigned char>(text[i + 2]) >= 0xBE;
  return excluded ? 0 : length;
}

// A character Pango would break a line at, or that controls a terminal
// or printer: C1 controls (NEL among them), U+2028 LINE SEPARATOR and
// U+2029 PARAGRAPH SEPARATOR. A label is drawn on one line.
bool BreaksOrControls(const std::string& text, std::size_t i, std::size_t length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  if (length == 2) return byte(0) == 0xC2 && byte(1) < 0xA0;
  return length == 3 && byte(0) == 0xE2 && byte(1) == 0x80 && (byte(2) == 0xA8 || byte(2) == 0xA9);
}

bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The first `count` characters of valid UTF-8 `text`.
std::string Head(const std::string& text, std::size_t count) {
  std::size_t chars = 0;
  std::size_t end = 0;
  for (; end < text.size(); ++end) {
    if (StartsCharacter(text[end]) && chars++ == count) break;
  }
  return text.substr(0, end);
}

// The last `count` characters of valid UTF-8 `text`.
std::string Tail(const std::string& text, std::size_t count) {
  std::size_t chars = 0;
  std::size_t begin = text.size();
  while (begin > 0 && chars < count) {
    --begin;
    if (StartsCharacter(text[begin])) ++chars;
  }
  return text.substr(begin);
}

constexpr char kEllipsis[] = "\xE2\x80\xA6";
constexpr std::size_t kTailChars = 11;

}  // namespace

std::string DisplayText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = SequenceLength(text, i);
    const auto c = static_cast<unsigned char>(text[i]);
    if (length == 0 || (length == 1 && ((c < 0x20 && c != '\t') || c == 0x7F)) ||
        BreaksOrControls(text, i, length)) {
      out += '?';  // one for each character, or each byte that is none
      i += std::max<std::size_t>(length, 1);
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

std::vector<std::string> WrapText(const std::string& text, double width, double size,
                                  const TextMeasure& measure) {
  std::vector<std::string> lines;
  std::string line;
  const auto fits = [&](const std::string& candidate) {
    return measure.Width(candidate, size) <= width;
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t blank = text.find(' ', at);
    const std::string word = text.substr(at, blank == std::string::npos ? blank : blank - at);
    at = blank == std::string::npos ? text.size() : blank + 1;
    const std::string joined = line.empty() ? word : line + " " + word;
    if (fits(joined)) {
      line = joined;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line = word;
    // A word wider than a line is cut at characters, as many as fit (no
    // glyph is narrower than a tenth of the size: the search stays short
    // however long the word).
    const auto most = static_cast<std::size_t>(10 * width / size) + 1;
    while (!fits(line) && Utf8Length(line) > 1) {
      std::size_t low = 1;
      std::size_t high = std::min(Utf8Length(line) - 1, most);
      while (low < high) {  // the most characters that fit, at least one
        const std::size_t mid = (low + high + 1) / 2;
        if (fits(Head(line, mid))) {
          low = mid;
        } else {
          high = mid - 1;
        }
      }
      const std::string head = Head(line, low);
      lines.push_back(head);
      line.erase(0, head.size());
    }
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

std::size_t Utf8Length(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

std::vector<std::string> ShortLabels(const std::vector<std::string>& labels,
                                     std::size_t max_chars) {
  max_chars = std::max<std::size_t>(max_chars, 1);
  const std::size_t tail = std::min<std::size_t>(kTailChars, (max_chars - 1) / 2);
  std::vector<std::string> shown;
  shown.reserve(labels.size());
  for (const auto& label : labels) {
    std::string text = DisplayText(label);
    if (Utf8Length(text) > max_chars) {
      text = Head(text, max_chars - 1 - tail) + kEllipsis + Tail(text, tail);
    }
    shown.push_back(std::move(text));
  }
  // Shown text -> the full labels seen with it, in order of appearance.
  std::map<std::string, std::vector<const std::string*>> seen;
  for (std::size_t k = 0; k < labels.size(); ++k) {
    auto& fulls = seen[shown[k]];
    const auto same = std::find_if(fulls.begin(), fulls.end(),
                                   [&](const std::string* full) { return *full == labels[k]; });
    const std::size_t rank = static_cast<std::size_t>(same - fulls.begin());
    if (same == fulls.end()) fulls.push_back(&labels[k]);
    if (rank == 0) continue;
    const std::string mark = "~" + std::to_string(rank + 1);
    const std::size_t head = max_chars > mark.size() + 2 ? max_chars - 1 - mark.size() : 1;
    shown[k] = Head(shown[k], head) + kEllipsis + mark;
  }
  return shown;
}

TextMeasure::TextMeasure()
    : context_(pango_font_map_create_context(pango_cairo_font_map_get_default())),
      layout_(nullptr) {
  if (context_ == nullptr) throw std::bad_alloc();
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  layout_ = pango_layout_new(context_);
}

TextMeasure::~TextMeasure() {
  g_object_unref(layout_);
  g_object_unref(context_);
}

double TextMeasure::Width(const std::string& text, double size, bool bold) const {
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, kFontFamily);
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout_, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
  int width = 0;
  int height = 0;
  pango_layout_get_size(layout_, &width, &height);
  return static_cast<double>(width) / PANGO_SCALE;
}

double TextMeasure::Widest(const std::vector<std::string>& texts, double size) const {
  double widest = 0;
  for (const auto& text : texts) widest = std::max(widest, Width(text, size));
  return widest;
}

}  // namespace heatclust::cli

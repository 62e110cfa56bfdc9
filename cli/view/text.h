// SPDX-License-Identifier: MIT
// Text as the picture shows it: made valid UTF-8, labels cut to a length
// that still tells them apart, and widths measured with the font every
// backend draws in.
#ifndef HEATCLUST_CLI_PICTURE_LAYERS_TEXT_H_
#define HEATCLUST_CLI_PICTURE_LAYERS_TEXT_H_

#include <cstddef>
#include <string>
#include <vector>

using PangoContext = struct _PangoContext;
using PangoLayout = struct _PangoLayout;

namespace heatclust::cli {

inline constexpr char kFontFamily[] = "DejaVu Sans";
inline constexpr std::size_t kMaxLabelChars = 32;

// `text` with control characters (C0 but tab, C1), the line and paragraph
// separators U+2028 and U+2029, and bytes that are not UTF-8 replaced by
// '?': drawn text never breaks a line or reaches a device as a command.
std::string DisplayText(const std::string& text);

std::size_t Utf8Length(const std::string& text);

// Labels of at most `max_chars` characters (--label-chars; a numbered one
// may need a few more when max_chars is tiny). A longer label keeps its
// first and last characters around an ellipsis, since labels often share
// a prefix and differ at the end. Labels that still coincide although
// their full texts differ end in "~2", "~3", ... in their order.
std::vector<std::string> ShortLabels(const std::vector<std::string>& labels,
                                     std::size_t max_chars = kMaxLabelChars);

// Widths of text in picture units, unhinted so they scale with the size.
class TextMeasure {
 public:
  TextMeasure();
  ~TextMeasure();
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;

  double Width(const std::string& text, double size, bool bold = false) const;
  double Widest(const std::vector<std::string>& texts, double size) const;

 private:
  PangoContext* context_;
  PangoLayout* layout_;
};

// `text` broken into lines no wider than `width` at `size`: at blanks
// where it has them, inside a word too long for a line of its own.
std::vector<std::string> WrapText(const std::string& text, double width, double size,
                                  const TextMeasure& measure);

}  // namespace heatclust::cli

#endif  // HEATCLUST_CLI_PICTURE_LAYERS_TEXT_H_

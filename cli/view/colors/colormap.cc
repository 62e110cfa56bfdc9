// SPDX-License-Identifier: MIT
#include "cli/view/colors/colormap.h"

#include <cmath>
#include <utility>

namespace heatclust::cli {
namespace {

std::string Lowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // Only ASCII letters change, so the result does not depend on the locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

UnitRgb Mix(const UnitRgb& a, const UnitRgb& b, double fraction) {
  return {a.red + (b.red - a.red) * fraction, a.green + (b.green - a.green) * fraction,
          a.blue + (b.blue - a.blue) * fraction};
}

}  // namespace

std::optional<ColorMap> ColorMap::Find(std::string_view name) {
  std::string base = Lowercase(name);
  // The length test keeps a bare "_r" from being cut down to an empty name. "RdBu_R" is lowercased
  // first, then looked up as "rdbu" with the reversed flag set.
  const bool reversed = base.size() > 2 && base.compare(base.size() - 2, 2, "_r") == 0;
  if (reversed) base.resize(base.size() - 2);
  for (int i = 0; i < internal::kColorMapTableCount; ++i) {
    const internal::ColorMapTable& table = internal::kColorMapTables[i];
    if (base == table.name) return ColorMap(&table, reversed, base + (reversed ? "_r" : ""));
  }
  return std::nullopt;
}

std::vector<std::string> ColorMap::Names() {
  std::vector<std::string> names;
  for (int i = 0; i < internal::kColorMapTableCount; ++i) {
    names.emplace_back(internal::kColorMapTables[i].name);
  }
  return names;
}

UnitRgb ColorMap::stop(int i) const {
  // Reversal happens only in this index, so At interpolates the same way in both directions. The
  // caller must keep i within 0 and count - 1.
  const double* c = table_->stops[reversed_ ? table_->count - 1 - i : i];
  return {c[0], c[1], c[2]};
}

UnitRgb ColorMap::At(double position) const {
  const int last = table_->count - 1;
  // Written as a negation so that NaN also stops here, before the cast to int, which is undefined
  // for NaN.
  if (!(position > 0)) return stop(0);
  if (position >= 1) return stop(last);
  const double scaled = position * last;
  const int low = static_cast<int>(std::floor(scaled));
  // A position just under 1 can round up to `last` when multiplied, and stop(low + 1) would then
  // read past the table. Normally, with 9 stops, 0.3 scales to 2.4 and mixes stops 2 and 3 at 0.4.
  if (low >= last) return stop(last);
  return Mix(stop(low), stop(low + 1), scaled - low);
}

}  // namespace heatclust::cli

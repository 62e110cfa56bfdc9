// SPDX-License-Identifier: MIT
#include "cli/page/page_writer.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "cli/input/csv_fields.h"
#include "cli/page/page_assets.h"
#include "cli/page/value_encoding.h"
#include "cli/picture/layers/annotation_layers.h"
#include "cli/picture/layers/chosen_labels.h"
#include "cli/picture/layers/geometry.h"
#include "cli/view/cut_note.h"
#include "cli/view/figure_colours.h"
#include "cli/view/gaps.h"
#include "cli/view/missing_colour.h"

namespace heatclust::cli {
namespace {

using nlohmann::json;

// An empty list gives [], not null, so callers for which no colours means something else test for
// emptiness first and write null themselves.
json HexColours(const std::vector<Rgb>& colours) {
  json list = json::array();
  for (const Rgb& colour : colours) list.push_back(HexColour(colour));
  return list;
}

// A dimension that is not split has no blocks and gets null. Each block's merges count its own
// leaves, so they mean nothing without its `leaves`, which map them back to the dimension's
// numbers.
json BlocksJson(const PageTree& tree) {
  if (tree.blocks.empty()) return nullptr;
  json list = json::array();
  for (const PageTree::Block& block : tree.blocks) {
    json merge = json::array();
    for (std::size_t t = 0; t < block.first.size(); ++t) {
      // A braced pair of ints becomes a two-element array, so members -1 and -3 are written as
      // [-1,-3]. `second` must be at least as long as `first`, whose length alone bounds the loop.
      merge.push_back({block.first[t], block.second[t]});
    }
    // Here every inner pair starts with a string, which makes the JSON library build an object
    // rather than an array of arrays.
    list.push_back(
        {{"name", block.name},
         {"leaves", block.leaves},
         {"merge", merge},
         {"height", block.height},
         {"order", block.order},
         {"cut", block.cut},
         {"requested_clusters", block.requested_clusters},
         {"first_slot", block.first_slot},
         {"merge_colours",
          block.merge_colours.empty() ? json(nullptr) : HexColours(block.merge_colours)}});
  }
  return list;
}

// Absent options are written as null: `chosen` is null when no choice was made, but an array, even
// an empty one, when there was. `link` and `merge_colours` are null when empty, and BlocksJson
// does the same for `blocks`.
json TreeJson(const PageTree& tree) {
  json merge = json::array();
  for (std::size_t t = 0; t < tree.first.size(); ++t) {
    merge.push_back({tree.first[t], tree.second[t]});
  }
  json tracks = json::array();
  for (const PageTree::Track& track : tree.tracks) {
    json legend = json::array();
    for (const KeyEntry& entry : track.legend) {
      legend.push_back({{"label", entry.label}, {"colour", HexColour(entry.colour)}});
    }
    tracks.push_back({{"name", track.name},
                      {"kind", track.kind == TrackKind::kNumeric ? "numeric" : "categorical"},
                      {"values", track.values},
                      {"colours", HexColours(track.colours)},
                      {"legend", legend}});
  }
  json short_labels = json::array();
  // The slot comes first, so the pair stays an array [slot, text]; a string in first place could
  // be taken for an object's key.
  for (const auto& [slot, text] : tree.short_labels) short_labels.push_back({slot, text});
  // The names as the tool's CSV holds them, where they differ, for the CSV
  // of a selection.
  json csv_labels = json::array();
  // Slots count from 0 in leaf order, as `labels` does. A slot missing from the list means that
  // its CSV field equals the label.
  for (std::size_t slot = 0; slot < tree.labels.size(); ++slot) {
    std::string field = CsvField(tree.labels[slot]);
    if (field != tree.labels[slot]) csv_labels.push_back({slot, std::move(field)});
  }
  return {{"labels", tree.labels},
          {"merge", merge},
          {"height", tree.height},
          {"order", tree.order},
          {"cut", tree.cut},
          {"requested_clusters", tree.requested_clusters},
          {"tracks", tracks},
          {"chosen", tree.chosen ? json(tree.chosen_slots) : json(nullptr)},
          {"short_labels", short_labels},
          {"csv_labels", csv_labels},
          {"link", tree.link.empty() ? json(nullptr) : json(tree.link)},
          {"gaps", tree.gaps},
          {"merge_colours",
           tree.merge_colours.empty() ? json(nullptr) : HexColours(tree.merge_colours)},
          {"blocks", BlocksJson(tree)}};
}

// Stops keep red, green and blue as numbers, because the page interpolates between them; the
// legend's ramp is already sampled and goes out as finished colour strings.
json ScaleJson(const PageInput& input) {
  json stops = json::array();
  for (const ColourStop& stop : input.scale) {
    stops.push_back({{"value", stop.value}, {"rgb", {stop.red, stop.green, stop.blue}}});
  }
  const ColourLegend& legend = input.legend;
  json ticks = json::array();
  for (const LegendTick& tick : legend.ticks) {
    ticks.push_back({{"at", tick.at}, {"label_at", tick.label_at}, {"text", tick.text}});
  }
  return {{"title", input.scale_title},
          {"stops", stops},
          {"width", kColourLegendWidth},
          {"ramp", HexColours(legend.ramp)},
          {"ticks", ticks},
          {"clipped_below", legend.clipped_below},
          {"clipped_above", legend.clipped_above}};
}

// The colours the page shares with the pictures, from the one place that
// defines each. (Tracks come with their colours, branches get theirs by the
// library's rule for each cut.)
json FigureColoursJson() {
  return {{"missing", kMissingColourHex},
          {"cluster_outline", HexColour(kClusterOutline)},
          {"cluster_outline_width", kClusterOutlineWidth},
          {"cluster_halo", HexColour(kClusterHalo)},
          {"cluster_halo_width", kClusterHaloWidth},
          {"cut_line", HexColour(kCutLine)},
          {"legend_outline", HexColour(kLegendOutline)}};
}

// The sizes and words of the pictures' rules that the page applies again
// after each zoom and cut.
json RulesJson() {
  // These come from the same constants the C++ code is compiled with, so changing one there
  // changes the page too, without a second copy to keep in step.
  return {{"most_gap_share", kMostGapShare},
          {"leader_room", kLeaderRoom},
          {"chosen_font", kChosenFont},
          {"label_spacing", kLabelSpacing},
          {"track", kTrackThickness},
          {"key_font", kTrackKeyFont},
          {"key_line", kTrackKeyLine},
          {"swatch", kTrackSwatch},
          {"key_ramp", kTrackKeyRamp},
          {"label_font_max", kMaxLabelFont},
          {"label_font_min", kMinLabelFont},
          {"cut_note", {{"falling", kFewerWhenFalling}, {"tied", kFewerWhenTied}}}};
}

// The order of the notes is kept. An empty `follows` becomes null, which marks a note that stays
// the same whatever cut the user makes.
json NotesJson(const std::vector<PageNote>& notes) {
  json list = json::array();
  for (const PageNote& note : notes) {
    list.push_back({{"text", note.text},
                    {"follows", note.follows.empty() ? json(nullptr) : json(note.follows)}});
  }
  return list;
}

// The template's parts between its markers, each replaced by the writer.
void WriteTemplate(std::ostream& out, const std::string& style, const std::string& script,
                   const std::string& data, const std::string& values) {
  // In the order they appear in the template.
  const std::string_view markers[] = {"<!--heatclust:style-->", "<!--heatclust:data-->",
                                      "<!--heatclust:values-->", "<!--heatclust:script-->"};
  // Entry k fills markers[k], so both arrays must keep the same order and length, and the loop's
  // bound of 4 must match them. The order differs from the parameters', where the script comes
  // second.
  const std::string* contents[] = {&style, &data, &values, &script};
  std::string_view rest = kPageHtml;
  for (std::size_t k = 0; k < 4; ++k) {
    // Only the template's remainder is searched, so markers must occur in the array's order, and
    // inserted text is never scanned: a title that happens to contain a marker's words is left
    // alone.
    const std::size_t at = rest.find(markers[k]);
    // The template is compiled in, so a missing marker is a programming error. When a later marker
    // is the missing one, the parts before it have already been written to `out`.
    if (at == std::string_view::npos) throw std::logic_error("page template lacks a marker");
    out << rest.substr(0, at) << *contents[k];
    // Drops the text just written and the marker itself. With "ab<!--heatclust:data-->cd", `at` is
    // 2 and the marker has 21 characters, so 23 go and "cd" remains.
    rest.remove_prefix(at + markers[k].size());
  }
  out << rest;
}

}  // namespace

// Builds the whole description as one JSON object, then dumps it without indentation and escapes
// it. The library sorts an object's keys, so the order of the entries here does not show in the
// output. `threads` matters only for the encoded cell texts; the matrix itself is left to
// EncodeValues.
std::string PageDataJson(const PageInput& input, int threads) {
  const json data = {
      {"title", input.title},
      {"notes", NotesJson(input.notes)},
      {"rows", input.rows},
      {"cols", input.cols},
      {"method", input.method},
      {"clustering", input.clustering},
      {"value_encoding", "shortest-decimal-planes-deflate-base64"},
      {"row_tree", TreeJson(input.row_tree)},
      {"col_tree", TreeJson(input.col_tree)},
      {"scale", ScaleJson(input)},
      {"colours", FigureColoursJson()},
      {"rules", RulesJson()},
      {"gap_size", input.gap_size},
      {"label_font", input.label_font},
      {"column_label_angle", input.column_label_angle},
      {"legend_place", input.legend_place},
      {"branch_colours",
       {{"set", input.branch_set}, {"colours", HexColours(input.branch_colours)}}},
      {"numeric_track_ramp", HexColours(input.numeric_track_ramp)},
      // Deflated like the values: numbers repeat their digits.
      {"numbers",
       input.numbers.empty() ? json(nullptr) : json(EncodeTexts(input.numbers, threads))}};
  // Labels that are not UTF-8 get U+FFFD rather than failing the page.
  std::string text = data.dump(-1, ' ', false, json::error_handler_t::replace);
  std::string escaped;
  // A lower bound: each '<' adds five more bytes.
  escaped.reserve(text.size());
  for (const char c : text) {
    if (c == '<') {
      escaped += "\\u003c";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// Both the description and the values are encoded in memory before WriteTemplate starts, so an
// exception while encoding leaves `out` untouched. The values need no escaping, as the base64
// alphabet has no '<'.
void WriteHtmlPage(const PageInput& input, int threads, std::ostream& out) {
  WriteTemplate(out, kPageCss, kPageScript, PageDataJson(input, threads),
                EncodeValues(input.values, threads));
}

}  // namespace heatclust::cli

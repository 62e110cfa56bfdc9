// SPDX-License-Identifier: MIT
// The heat map's view, built from a table, its clustering and the requests
// with no command line at all, and the two drawings made from it: the
// picture and the page show what the view decided, and the layers below the
// command line name what was asked for, never an option.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/base/asked.h"
#include "cli/base/input_error.h"
#include "cli/clustering/clustering.h"
#include "cli/page/page_input_from_clustering.h"
#include "cli/picture/layout.h"
#include "cli/view/heat_map_view.h"
#include "cli/view/prepared_view.h"
#include "cli/view/text.h"

namespace heatclust::cli {
namespace {

// Six rows in two groups, four columns; one value missing.
Table SmallTable() {
  Table table;
  table.rows = 6;
  table.cols = 4;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The values run column by column, six rows to a column. In each column the first three rows
  // (alpha to gamma) are low and the last three high, which gives the two groups of rows. The
  // missing value is element 14: 14 % 6 = 2 is gamma and 14 / 6 = 2 is column y.
  table.values = {1.0, 1.2, 0.9, 5.0, 5.5, 4.8, 2.0, 2.1, 1.9, 6.0, 6.2, 5.9,
                  1.5, 1.4, nan, 4.0, 4.4, 4.1, 3.0, 3.3, 2.9, 7.0, 7.5, 6.8};
  table.row_names = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"};
  table.col_names = {"w", "x", "y", "z"};
  return table;
}

ClusteringRequest TwoClustersEach() {
  ClusteringRequest request;
  for (DimensionRequest* d : {&request.row, &request.col}) d->metric_name = "euclidean";
  request.row_cut = {std::nullopt, 2, true};
  request.col_cut = {std::nullopt, 2, true};
  return request;
}

// Keeps the texts in the order they are drawn and passes over items of other kinds. An id that no
// group has gives an empty list, so check for that before taking the first text.
std::vector<std::string> TextsOf(const Picture& picture, const std::string& id) {
  std::vector<std::string> texts;
  for (const Group& group : picture.groups) {
    if (group.id != id) continue;
    for (const Item& item : group.items) {
      if (const auto* text = std::get_if<Text>(&item)) texts.push_back(text->text);
    }
  }
  return texts;
}

class ViewTest : public ::testing::Test {
 protected:
  // The literals come back in the tests: "a title" and "value" in both the picture and the page,
  // "a note" in the page's notes.
  HeatMapView View(const ViewRequest& request) {
    return MakeHeatMapView(table_, clustering_, request, PrepareView(request, table_, false),
                           {"a title", {"a note"}, "average", "two-way", "value"});
  }
  Table table_ = SmallTable();
  // Has to be declared after table_: members are initialised in order of declaration, and this
  // initialiser reads the table.
  Clustering clustering_ = ClusterTable(table_, TwoClustersEach());
};

TEST_F(ViewTest, ThePictureAndThePageShowWhatTheViewDecided) {
  ViewRequest request;
  request.numbers = true;
  request.number_format = "%.1f";
  request.label_rows = "beta,zeta";
  request.label_chars = 3;
  const HeatMapView view = View(request);

  // The cells' texts in leaf order, a missing cell without one.
  ASSERT_EQ(view.cell_texts.size(), table_.values.size());
  std::vector<std::string> drawn;
  for (std::size_t k = 0; k < view.cell_texts.size(); ++k) {
    // k runs down the six row slots of one drawn column before it moves to the next, so k = 14 is
    // row slot 2 of column slot 2. The order vectors hold numbers from 1, hence the - 1.
    const int row = clustering_.rows.order[k % 6] - 1;
    const int col = clustering_.cols.order[k / 6] - 1;
    const double value = table_.at(row, col);
    EXPECT_EQ(view.cell_texts[k].empty(), std::isnan(value));
    // The picture has no text item for a missing cell, so its empty string is left out here; the
    // page below keeps the empty strings.
    if (!view.cell_texts[k].empty()) drawn.push_back(view.cell_texts[k]);
  }
  // Only the chosen labels, cut to 3 characters.
  std::vector<std::string> chosen;
  for (const int slot : view.rows.labels.slots) {
    chosen.push_back(table_.row_names[static_cast<std::size_t>(clustering_.rows.order[slot] - 1)]);
  }
  EXPECT_EQ(chosen.size(), 2u);
  EXPECT_TRUE(view.rows.labels.chosen);
  for (const std::string& text : view.rows.labels.texts) EXPECT_LE(Utf8Length(text), 3u);

  std::vector<std::string> notes;
  const Picture picture = LayOut(view, PictureOptions{}, notes);
  // Compares order as well as content: the picture has to draw its numbers column by column, as
  // cell_texts lists them.
  EXPECT_EQ(TextsOf(picture, "cell-numbers"), drawn);
  EXPECT_EQ(TextsOf(picture, "title"), std::vector<std::string>{"a title"});
  const std::vector<std::string> legend = TextsOf(picture, "legend");
  ASSERT_FALSE(legend.empty());
  EXPECT_EQ(legend.front(), "value");
  for (const LegendTick& tick : view.legend.ticks) {
    EXPECT_NE(std::find(legend.begin(), legend.end(), tick.text), legend.end()) << tick.text;
  }

  const PageInput page = PageInputFromView(view);
  EXPECT_EQ(page.numbers, view.cell_texts);
  EXPECT_EQ(page.title, "a title");
  EXPECT_EQ(page.scale_title, "value");
  EXPECT_EQ(page.row_tree.chosen_slots, view.rows.labels.slots);
  // An assertion, not an expectation, because the loop indexes both tick lists by the same k.
  ASSERT_EQ(page.legend.ticks.size(), view.legend.ticks.size());
  for (std::size_t k = 0; k < page.legend.ticks.size(); ++k) {
    EXPECT_EQ(page.legend.ticks[k].text, view.legend.ticks[k].text);
  }
  ASSERT_EQ(page.notes.size(), 1u);
  EXPECT_EQ(page.notes[0].text, "a note");
}

TEST_F(ViewTest, RefusalsNameWhatWasAskedForNotAnOption) {
  ViewRequest unknown_label;
  unknown_label.label_rows = "omega";
  // Together with the label font of 60 below, this height has to be refused, and the message has
  // to name the height rather than the font.
  PictureOptions low;
  low.height = 200;
  ViewRequest wide_rows = {};
  wide_rows.label_font = 60;
  const struct {
    const char* what;
    std::function<void()> run;
    Asked asked;
  } cases[] = {
      {"a chosen label that is no row", [&] { (void)View(unknown_label); }, Asked::kLabelRows},
      {"a height that leaves no room",
       [&] {
         std::vector<std::string> notes;
         (void)LayOut(View(wide_rows), low, notes);
       },
       Asked::kHeight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.run();
      // Reached when nothing was thrown. An exception other than InputError is not caught here and
      // fails the test through the framework.
      ADD_FAILURE() << "accepted";
    } catch (const InputError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(Named(c.asked)), std::string::npos) << message;
      EXPECT_EQ(message.find("--"), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace heatclust::cli

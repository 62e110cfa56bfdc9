// SPDX-License-Identifier: MIT
// Annotation tracks from R's iris data: Species as a categorical track,
// Sepal.Length as a numeric one, against a matrix whose rows are the
// flowers f1 ... f150 (plus rows the file does not annotate).
#include "cli/view/annotations.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/base/input_error.h"
#include "cli/view/colors/colormap.h"
#include "cli/view/colors/qualitative.h"

namespace heatclust::cli {
namespace {

// `text` through a pipe, as the tool reads standard input (a test's
// fixtures are far below a pipe's capacity).
std::vector<TextRecord> Records(const std::string& text) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  EXPECT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  (void)close(ends[1]);
  try {
    auto records = ReadTextRecords(ends[0], "test.csv", 0);
    (void)close(ends[0]);
    return records;
  } catch (...) {
    (void)close(ends[0]);
    throw;
  }
}

std::vector<TextRecord> IrisFile() {
  return ReadTextRecordsFile(std::string(HEATCLUST_TEST_DATA) + "/iris_annotations.csv", 0);
}

// f1 ... f150, then two flowers the file does not know.
std::vector<std::string> FlowerLabels() {
  std::vector<std::string> labels;
  for (int i = 1; i <= 150; ++i) labels.push_back("f" + std::to_string(i));
  labels.push_back("extra1");
  labels.push_back("extra2");
  return labels;
}

TEST(AnnotationsTest, IrisTracksColourEveryFlower) {
  const Annotations a = BuildAnnotations(IrisFile(), "iris", FlowerLabels(), "rows", {});
  ASSERT_EQ(a.tracks.size(), 2u);
  EXPECT_EQ(a.note, "");

  const AnnotationTrack& species = a.tracks[0];
  EXPECT_EQ(species.name, "Species");
  EXPECT_EQ(species.kind, TrackKind::kCategorical);
  // iris lists 50 flowers of each species in turn.
  EXPECT_EQ(species.text[0], "setosa");
  EXPECT_EQ(species.colour[0], kCategoryPalette[0]);
  EXPECT_EQ(species.colour[75], kCategoryPalette[1]);
  EXPECT_EQ(species.colour[149], kCategoryPalette[2]);
  EXPECT_EQ(species.colour[150], kMissingColour);
  ASSERT_EQ(species.legend.size(), 4u);
  const char* kLegend[] = {"setosa", "versicolor", "virginica", "missing"};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(species.legend[k].label, kLegend[k]);
  EXPECT_EQ(species.legend[3].colour, kMissingColour);

  const AnnotationTrack& length = a.tracks[1];
  EXPECT_EQ(length.kind, TrackKind::kNumeric);
  const ColorMap viridis = *ColorMap::Find("viridis");
  // Sepal lengths run from 4.3 (flower 14) to 7.9 (flower 132).
  EXPECT_EQ(length.colour[13], ToRgb(viridis.At(0)));
  EXPECT_EQ(length.colour[131], ToRgb(viridis.At(1)));
  EXPECT_EQ(length.colour[0], ToRgb(viridis.At((5.1 - 4.3) / (7.9 - 4.3))));  // 5.1
  EXPECT_EQ(length.colour[151], kMissingColour);
  ASSERT_EQ(length.legend.size(), 3u);
  EXPECT_EQ(length.legend[0].label, "4.3");
  EXPECT_EQ(length.legend[1].label, "7.9");

  // Along a leaf order: the order's flowers, missing ones included.
  const std::vector<Rgb> ordered = ColoursInLeafOrder(species, {151, 150, 1});
  EXPECT_EQ(ordered, (std::vector<Rgb>{kMissingColour, kCategoryPalette[2], kCategoryPalette[0]}));
}

TEST(AnnotationsTest, GivenColoursMissingValuesAndManyCategories) {
  CategoryColours given =
      ReadCategoryColours(Records("track,category,colour\ngroup,b,#102030\n"), "colours.csv");
  const Annotations a =
      BuildAnnotations(Records("id,group,score\nr1,a,1\nr2,b,NA\nr3,,2\nr4,c,x\n"), "a.csv",
                       {"r1", "r2", "r3", "r4"}, "rows", given);
  const AnnotationTrack& group = a.tracks[0];
  EXPECT_EQ(group.colour[0], kCategoryPalette[0]);   // a
  EXPECT_EQ(HexColour(group.colour[1]), "#102030");  // b, as given
  EXPECT_EQ(group.colour[2], kMissingColour);        // empty
  EXPECT_EQ(group.colour[3], kCategoryPalette[1]);   // c: the next free palette colour
  // A column with text among numbers is categorical; NA is missing.
  EXPECT_EQ(a.tracks[1].kind, TrackKind::kCategorical);
  EXPECT_EQ(a.tracks[1].colour[1], kMissingColour);
  EXPECT_NO_THROW(CheckColoursUsed(given, {&a}, "colours.csv"));
  given[{"group", "zz"}] = Rgb{};
  EXPECT_THROW(CheckColoursUsed(given, {&a}, "colours.csv"), InputError);

  // Up to the palette's 17 colours every category gets its own, in the
  // palette's order; past them they repeat, and a note says so.
  for (const int count : {17, 19}) {
    std::string many = "id,k\n";
    std::vector<std::string> labels;
    for (int i = 0; i < count; ++i) {
      many += "r" + std::to_string(i) + ",c" + std::to_string(100 + i) + "\n";
      labels.push_back("r" + std::to_string(i));
    }
    const Annotations m = BuildAnnotations(Records(many), "m.csv", labels, "rows", {});
    const AnnotationTrack& k = m.tracks[0];
    std::set<std::string> colours;
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(k.colour[i], kCategoryPalette[i % 17]) << count << " " << i;
      colours.insert(HexColour(k.colour[i]));
    }
    EXPECT_EQ(colours.size(), 17u);
    EXPECT_EQ(m.colour_notes.size(), count > 17 ? 1u : 0u) << count;
  }
}

TEST(AnnotationsTest, UnknownNamesAndBadFiles) {
  const std::vector<std::string> labels = {"r1", "r2"};
  const Annotations a =
      BuildAnnotations(Records("id,g\nr1,x\nnope,y\nr2,z\n"), "a.csv", labels, "rows", {});
  EXPECT_NE(a.note.find("1 of 3 names match no row"), std::string::npos) << a.note;
  EXPECT_NE(a.note.find("'nope'"), std::string::npos) << a.note;

  const char* kBad[] = {
      "id,g\nzz,x\nyy,y\n",  // no name matches
      "id\nr1\n",            // no track
      "id,g\n",              // no rows
      "id,g\nr1,x\nr1,y\n",  // a name twice
      "id,g,g\nr1,x,y\n",    // a track twice
      "id,g\nr1,x,extra\n",  // ragged
  };
  for (const char* text : kBad) {
    EXPECT_THROW(BuildAnnotations(Records(text), "a.csv", labels, "rows", {}), InputError) << text;
  }
  EXPECT_THROW(ReadCategoryColours(Records("g,x,#12345\n"), "c.csv"), InputError);
  EXPECT_THROW(ReadCategoryColours(Records("t,c,colour\ng,x,red\n"), "c.csv"), InputError);
  EXPECT_THROW(ReadCategoryColours(Records("g,x,#123456\ng,x,#654321\n"), "c.csv"), InputError);
}

}  // namespace
}  // namespace heatclust::cli

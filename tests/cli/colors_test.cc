// SPDX-License-Identifier: MIT
// Colour maps against their published stops, and the colour scale's limits,
// centre and clipping on data with outliers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cli/base/input_error.h"
#include "cli/view/colors/color_scale.h"
#include "cli/view/colors/colormap.h"

namespace heatclust::cli {
namespace {

// ColorBrewer's schemes as colorbrewer2.org publishes them.
TEST(ColorMapTest, BrewerMapsHoldThePublishedStops) {
  const struct {
    const char* name;
    std::vector<std::string> hex;
  } kCases[] = {
      {"greys",
       {"#ffffff", "#f0f0f0", "#d9d9d9", "#bdbdbd", "#969696", "#737373", "#525252", "#252525",
        "#000000"}},
      {"rdbu",
       {"#67001f", "#b2182b", "#d6604d", "#f4a582", "#fddbc7", "#f7f7f7", "#d1e5f0", "#92c5de",
        "#4393c3", "#2166ac", "#053061"}},
      {"rdylbu",
       {"#a50026", "#d73027", "#f46d43", "#fdae61", "#fee090", "#ffffbf", "#e0f3f8", "#abd9e9",
        "#74add1", "#4575b4", "#313695"}},
  };
  for (const auto& c : kCases) {
    const auto map = ColorMap::Find(c.name);
    ASSERT_TRUE(map) << c.name;
    ASSERT_EQ(map->stop_count(), static_cast<int>(c.hex.size())) << c.name;
    for (int i = 0; i < map->stop_count(); ++i) {
      EXPECT_EQ(HexColour(ToRgb(map->stop(i))), c.hex[static_cast<std::size_t>(i)]) << c.name << i;
      // Stops sit at i / (n - 1) along the map.
      EXPECT_EQ(map->At(static_cast<double>(i) / (map->stop_count() - 1)), map->stop(i));
    }
  }
}

// The 256-entry maps: ends and middle as published (the whole tables are
// compared with matplotlib's by the generator's check).
TEST(ColorMapTest, ListedMapsHoldThePublishedStops) {
  const struct {
    const char* name;
    UnitRgb first, middle, last;
  } kCases[] = {
      {"viridis",
       {0.267004, 0.004874, 0.329415},
       {0.127568, 0.566949, 0.550556},
       {0.993248, 0.906157, 0.143936}},
      {"magma",
       {0.001462, 0.000466, 0.013866},
       {0.716387, 0.214982, 0.475290},
       {0.987053, 0.991438, 0.749504}},
      {"cividis",
       {0.0, 0.135112, 0.304751},
       {0.488697, 0.485318, 0.471008},
       {0.995737, 0.909344, 0.217772}},
  };
  for (const auto& c : kCases) {
    const auto map = ColorMap::Find(c.name);
    ASSERT_TRUE(map) << c.name;
    ASSERT_EQ(map->stop_count(), 256);
    EXPECT_EQ(map->stop(0), c.first) << c.name;
    EXPECT_EQ(map->stop(128), c.middle) << c.name;
    EXPECT_EQ(map->stop(255), c.last) << c.name;
    EXPECT_EQ(map->kind(), ColorMapKind::kSequential);
  }
}

TEST(ColorMapTest, NamesReversalAndInterpolation) {
  EXPECT_FALSE(ColorMap::Find("jet"));
  EXPECT_FALSE(ColorMap::Find("_r"));
  const auto rdbu = ColorMap::Find("RdBu");
  const auto reversed = ColorMap::Find(std::string(kDefaultColorMap));
  ASSERT_TRUE(rdbu && reversed);
  EXPECT_EQ(reversed->name(), "rdbu_r");
  EXPECT_EQ(reversed->kind(), ColorMapKind::kDiverging);
  EXPECT_EQ(HexColour(ToRgb(reversed->At(0))), "#053061");  // blue for low values
  EXPECT_EQ(HexColour(ToRgb(reversed->At(1))), "#67001f");
  for (const double t : {0.0, 0.13, 0.5, 0.77, 1.0}) {
    EXPECT_EQ(HexColour(ToRgb(rdbu->At(t))), HexColour(ToRgb(reversed->At(1 - t)))) << t;
  }
  // Halfway between greys' stops 0 (255) and 1 (240).
  const UnitRgb mid = ColorMap::Find("greys")->At(0.5 / 8);
  EXPECT_DOUBLE_EQ(mid.red, 247.5 / 255);
  // Outside [0, 1] and NaN: the end colours.
  EXPECT_EQ(rdbu->At(-3), rdbu->stop(0));
  EXPECT_EQ(rdbu->At(7), rdbu->stop(10));
  EXPECT_EQ(rdbu->At(std::nan("")), rdbu->stop(0));
}

TEST(ColorScaleTest, PercentilesAreNumpysLinearOnes) {
  // numpy.percentile of this fixture: 2nd -5.82, 98th 8.28.
  const std::vector<double> v = {3, -1, 4, 1, -5, 9, 2, -6, 5, 3};
  const ColorScale scale = FitColorScale(v, {}, ColorMapKind::kSequential, false);
  EXPECT_DOUBLE_EQ(scale.vmin, -5.82);
  EXPECT_DOUBLE_EQ(scale.vmax, 8.28);
  const double big = std::numeric_limits<double>::max();
  const ColorScale wide = FitColorScale({-big, big}, {}, ColorMapKind::kSequential, false);
  EXPECT_DOUBLE_EQ(wide.vmin, -0.96 * big);  // no overflow between far-apart values
  EXPECT_DOUBLE_EQ(wide.vmax, 0.96 * big);
  EXPECT_TRUE(wide.clipped_below);
}

// 1, 2, ..., 100 and one outlier: the outlier must not flatten the rest.
std::vector<double> WithOutlier() {
  std::vector<double> v;
  for (int i = 1; i <= 100; ++i) v.push_back(i);
  v.push_back(10000);
  v.push_back(std::nan(""));  // ignored
  return v;
}

TEST(ColorScaleTest, RobustLimitsClipTheOutlier) {
  const ColorScale robust = FitColorScale(WithOutlier(), {}, ColorMapKind::kSequential, false);
  EXPECT_DOUBLE_EQ(robust.vmin, 3);  // numpy: 3.0 and 99.0
  EXPECT_DOUBLE_EQ(robust.vmax, 99);
  EXPECT_TRUE(robust.clipped_below);
  EXPECT_TRUE(robust.clipped_above);
  EXPECT_FALSE(robust.center);
  EXPECT_EQ(robust.Position(10000), 1);
  EXPECT_EQ(robust.Position(1), 0);
  EXPECT_DOUBLE_EQ(robust.Position(51), 0.5);
  EXPECT_TRUE(std::isnan(robust.Position(std::nan(""))));

  ScaleOptions full;
  full.robust = false;
  const ColorScale plain = FitColorScale(WithOutlier(), full, ColorMapKind::kSequential, false);
  EXPECT_EQ(plain.vmin, 1);
  EXPECT_EQ(plain.vmax, 10000);
  EXPECT_FALSE(plain.clipped_below || plain.clipped_above);
  // Without robust limits the ordinary values crowd into the lowest 1 %.
  EXPECT_LT(plain.Position(100), 0.01);
}

TEST(ColorScaleTest, GivenLimitsAndCentres) {
  ScaleOptions given;
  given.vmin = 0;
  given.vmax = 50;
  ColorScale s = FitColorScale(WithOutlier(), given, ColorMapKind::kSequential, false);
  EXPECT_FALSE(s.clipped_below);
  EXPECT_TRUE(s.clipped_above);
  EXPECT_EQ(s.Position(25), 0.5);

  // z-scores under a diverging map centre at 0; the farther limit sets the
  // spread, so -1 and 1 sit symmetrically even with limits -1 and 3.
  const std::vector<double> z = {-1, 0, 1, 2, 3};
  ScaleOptions z_limits;
  z_limits.robust = false;
  s = FitColorScale(z, z_limits, ColorMapKind::kDiverging, true);
  ASSERT_TRUE(s.center);
  EXPECT_EQ(*s.center, 0);
  EXPECT_EQ(s.Position(0), 0.5);
  EXPECT_DOUBLE_EQ(s.Position(3), 1);
  EXPECT_DOUBLE_EQ(s.Position(-1), 0.5 - 1.0 / 6);
  // Not z-scores: a diverging map spans the limits.
  s = FitColorScale(z, z_limits, ColorMapKind::kDiverging, false);
  EXPECT_FALSE(s.center);
  EXPECT_EQ(s.Position(1), 0.5);
  // A centre given applies to any map.
  z_limits.center = 2;
  s = FitColorScale(z, z_limits, ColorMapKind::kSequential, false);
  EXPECT_EQ(s.Position(2), 0.5);
  EXPECT_EQ(s.Position(-1), 0);

  // Constant data: every value in the middle.
  s = FitColorScale({4, 4, 4}, {}, ColorMapKind::kSequential, false);
  EXPECT_EQ(s.Position(4), 0.5);
}

TEST(ColorScaleTest, RefusesLimitsThatDoNotMakeARange) {
  const auto fit = [](std::optional<double> low, std::optional<double> high) {
    ScaleOptions o;
    o.vmin = low;
    o.vmax = high;
    return FitColorScale(WithOutlier(), o, ColorMapKind::kSequential, false);
  };
  EXPECT_THROW(fit(5, 5), InputError);
  EXPECT_THROW(fit(6, 5), InputError);
  EXPECT_THROW(fit(200, std::nullopt), InputError);  // above the data's 98th percentile
  EXPECT_THROW(fit(std::nullopt, -1), InputError);
  EXPECT_THROW(fit(std::numeric_limits<double>::infinity(), std::nullopt), InputError);
  EXPECT_NO_THROW(fit(50, std::nullopt));
}

// A viewer interpolating the stops linearly in value (the page does) gets
// the colours the picture gives, clipping included.
TEST(ColorScaleTest, ValueStopsReproduceThePictureColours) {
  const std::vector<double> values = {-3, -1, 0, 0.5, 2, 7};
  ScaleOptions centred;
  centred.robust = false;
  const struct {
    const char* map;
    bool z_scores;
  } kCases[] = {{"viridis", false}, {"rdbu_r", true}, {"greys_r", false}, {"rdylbu", true}};
  for (const auto& c : kCases) {
    const ColorMap map = *ColorMap::Find(c.map);
    const ColorScale scale = FitColorScale(values, centred, map.kind(), c.z_scores);
    const std::vector<ValueStop> stops = ValueStops(map, scale);
    ASSERT_GE(stops.size(), 2u);
    EXPECT_EQ(stops.front().value, scale.vmin);
    EXPECT_EQ(stops.back().value, scale.vmax);
    for (double v = -4; v <= 8; v += 0.0625) {
      UnitRgb expected = map.At(scale.Position(v));
      UnitRgb got = v <= stops.front().value ? stops.front().colour : stops.back().colour;
      for (std::size_t k = 1; k < stops.size(); ++k) {
        if (v > stops[k - 1].value && v <= stops[k].value) {
          const double f = (v - stops[k - 1].value) / (stops[k].value - stops[k - 1].value);
          const UnitRgb& a = stops[k - 1].colour;
          const UnitRgb& b = stops[k].colour;
          got = {a.red + (b.red - a.red) * f, a.green + (b.green - a.green) * f,
                 a.blue + (b.blue - a.blue) * f};
          break;
        }
      }
      EXPECT_NEAR(got.red, expected.red, 1e-9) << c.map << " " << v;
      EXPECT_NEAR(got.green, expected.green, 1e-9) << c.map << " " << v;
      EXPECT_NEAR(got.blue, expected.blue, 1e-9) << c.map << " " << v;
    }
  }
  // No range: two stops around the one value, in the map's middle colour.
  const ColorMap viridis = *ColorMap::Find("viridis");
  const auto flat =
      ValueStops(viridis, FitColorScale({4, 4}, {}, ColorMapKind::kSequential, false));
  ASSERT_EQ(flat.size(), 2u);
  EXPECT_LT(flat[0].value, flat[1].value);
  EXPECT_EQ(flat[0].colour, viridis.At(0.5));
}

}  // namespace
}  // namespace heatclust::cli

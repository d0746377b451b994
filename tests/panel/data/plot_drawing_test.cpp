// The picture as drawn: data in cyan where the mapping puts it, axis marks in white at the
// left edge, labels only where their top lies inside.
#include "data/plot_drawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <set>

#include "data/axis_ticks.h"
#include "data/plot_area.h"

namespace panel::data {
namespace {

constexpr QSize kArea{400, 300};

PlotScene ConstantScene(std::int16_t count, float fullScale, PlotMode mode) {
  PlotScene scene;
  scene.samples.fill(count);
  scene.limits = AdjustMinMax(count, count, fullScale);
  scene.fFullScale = fullScale;
  scene.mode = mode;
  return scene;
}

QImage Render(const PlotScene& scene, QSize area = kArea) {
  QImage image(area, QImage::Format_RGB32);
  image.fill(kPlotBackground);
  QPainter painter(&image);
  DrawPlot(painter, scene, area);
  return image;
}

bool Is(const QImage& image, int x, int y, const QColor& colour) {
  return image.pixelColor(x, y) == colour;
}

// Rows holding data-coloured pixels, and how many such pixels there are.
std::set<int> DataRows(const QImage& image, int* pixels = nullptr) {
  std::set<int> rows;
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (Is(image, x, y, kDataColour)) {
        rows.insert(y);
        ++n;
      }
    }
  }
  if (pixels != nullptr) *pixels = n;
  return rows;
}

struct ConstantCase {
  std::int16_t count;
  float fullScale;
};

class ConstantBlock : public ::testing::TestWithParam<ConstantCase> {};

// A constant block is one horizontal line across the middle of its own ±3 (or widened)
// limits, from the left edge to the 100th sample's column.
TEST_P(ConstantBlock, OneHorizontalLineAtMidHeight) {
  const auto [count, fullScale] = GetParam();
  const QImage image = Render(ConstantScene(count, fullScale, PlotMode::Lines));
  EXPECT_EQ(DataRows(image), std::set<int>{150});
  for (int x = 0; x <= 396; ++x) EXPECT_TRUE(Is(image, x, 150, kDataColour)) << x;
  EXPECT_FALSE(Is(image, 397, 150, kDataColour));
}

INSTANTIATE_TEST_SUITE_P(Scales, ConstantBlock,
                         ::testing::Values(ConstantCase{0, 2048.0F}, ConstantCase{1000, 2048.0F},
                                           ConstantCase{0, 32768.0F},
                                           ConstantCase{1000, 32768.0F}));

TEST(PlotDrawing, ConstantBlockOffCentreSitsAtItsCount) {
  // 12-bit, constant 2: the narrow rule gives -5..5, so 2 counts lie 3/10 below the top.
  const QImage image = Render(ConstantScene(2, 2048.0F, PlotMode::Lines));
  EXPECT_EQ(DataRows(image), std::set<int>{90});
}

TEST(PlotDrawing, AxisMarksAtTheLeftEdgeInWhite) {
  const PlotScene scene = ConstantScene(1000, 32768.0F, PlotMode::Points);
  const QImage image = Render(scene);
  const auto ticks = ComputeAxisTicks(PlotMapping{scene.limits, scene.fFullScale, 300.0}, 10);
  int inside = 0;
  for (const AxisTick& t : ticks) {
    if (t.y < 0 || t.y >= kArea.height()) continue;
    ++inside;
    for (int x = 0; x < kTickLength; ++x) EXPECT_TRUE(Is(image, x, t.y, kAxisColour)) << t.text;
    EXPECT_FALSE(Is(image, kTickLength, t.y, kAxisColour)) << t.text;
    // The label starts at column 8: some white in its box, none between mark and label.
    bool labelInk = false;
    for (int y = t.y - 4; y <= t.y + 4; ++y) {
      for (int x = kLabelLeft; x < kLabelLeft + 40; ++x) labelInk |= Is(image, x, y, kAxisColour);
      EXPECT_FALSE(Is(image, kTickLength + 1, y, kAxisColour));
    }
    EXPECT_TRUE(labelInk) << t.text;
  }
  EXPECT_EQ(inside, 2);  // 0.305 and 0.306 V
}

TEST(PlotDrawing, PointsDrawOnePixelPerSample) {
  PlotScene scene = ConstantScene(0, 2048.0F, PlotMode::Points);
  for (int i = 0; i < kCountedSamples; ++i) scene.samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 2 == 0 ? -4 : 4);
  int pixels = 0;
  const std::set<int> rows = DataRows(Render(scene), &pixels);
  EXPECT_EQ(pixels, kCountedSamples);
  EXPECT_EQ(rows, (std::set<int>{30, 270}));  // ±4 of -5..5 on 300 rows
}

TEST(PlotDrawing, SmoothFollowsAStepHalfwayEachSample) {
  PlotScene scene = ConstantScene(0, 2048.0F, PlotMode::Smooth);
  for (int i = 50; i < kCountedSamples; ++i) scene.samples[static_cast<std::size_t>(i)] = 1000;
  scene.limits = {0, 1000};
  const std::vector<QPoint> v = DataVertices(scene, kArea);
  ASSERT_EQ(v.size(), 100U);
  EXPECT_EQ(v[49].y(), 300);
  EXPECT_EQ(v[50].y(), 150);  // (0 + 1000) / 2
  EXPECT_EQ(v[51].y(), 75);   // (500 + 1000) / 2
  EXPECT_EQ(v[99].x(), 396);
  scene.mode = PlotMode::Lines;
  EXPECT_EQ(DataVertices(scene, kArea)[50].y(), 0);
}

TEST(PlotDrawing, NothingWithoutLimits) {
  PlotScene scene;  // before the first block: limits 0..0
  const QImage image = Render(scene);
  EXPECT_TRUE(DataRows(image).empty());
  EXPECT_TRUE(Is(image, 0, 150, kPlotBackground));
}

TEST(PlotArea, BlackWhenClearedAndRedrawsItsPlotOnEveryPaint) {
  PlotArea area;
  area.resize(kArea);
  EXPECT_TRUE(DataRows(area.grab().toImage()).empty());
  area.Draw(ConstantScene(1000, 2048.0F, PlotMode::Lines));
  EXPECT_EQ(DataRows(area.grab().toImage()), std::set<int>{150});
  EXPECT_EQ(DataRows(area.grab().toImage()), std::set<int>{150});  // an expose draws it again
  area.Clear();
  const QImage cleared = area.grab().toImage();
  EXPECT_TRUE(DataRows(cleared).empty());
  EXPECT_TRUE(Is(cleared, 2, 150, kPlotBackground));
}

}  // namespace
}  // namespace panel::data

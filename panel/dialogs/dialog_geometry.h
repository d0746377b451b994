// The dialogs were drawn in twips (1440 per inch). At the toolkit's reference resolution of
// 96 device-independent pixels per inch one pixel is 15 twips; Qt scales those pixels on
// denser screens itself.
#pragma once

class QWidget;

namespace panel::dialogs {

inline constexpr int kTwipsPerPixel = 15;

/// Twips to device-independent pixels, rounded to the nearest pixel.
constexpr int Px(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

/// Places widget at its design position and size, given in twips.
void PlaceTwips(QWidget& widget, int left, int top, int width, int height);

}  // namespace panel::dialogs

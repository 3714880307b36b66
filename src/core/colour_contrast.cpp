/*
 * Computes WCAG contrast from sRGB triples and searches for a legible variant of a colour. Linear
 * undoes the sRGB curve of a channel, RelativeLuminance weighs the three results, and Readable
 * compares ever stronger mixes towards black and white through ContrastRatio.
 */
#include "core/colour_contrast.h"

#include <algorithm>
#include <cmath>

namespace colour_contrast {

namespace {

double Linear(int channel) {
  const double c = std::clamp(channel, 0, 255) / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int Mix(int from, int to, double share) {
  return static_cast<int>(std::lround(from + (to - from) * share));
}

Rgb Towards(Rgb colour, int target, double share) {
  return {Mix(colour.red, target, share), Mix(colour.green, target, share),
          Mix(colour.blue, target, share)};
}

}  // namespace

double RelativeLuminance(Rgb colour) {
  return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) + 0.0722 * Linear(colour.blue);
}

double ContrastRatio(Rgb a, Rgb b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb Readable(Rgb colour, Rgb other, double ratio) {
  // Fine enough that the colour changes no more than it must.
  constexpr int kSteps = 64;
  // Step 0 leaves both mixes equal to `colour`, so one that is legible already comes back
  // unchanged.
  for (int step = 0; step <= kSteps; ++step) {
    const double share = static_cast<double>(step) / kSteps;
    const Rgb darker = Towards(colour, 0, share);
    const Rgb lighter = Towards(colour, 255, share);
    const double dark_ratio = ContrastRatio(darker, other);
    const double light_ratio = ContrastRatio(lighter, other);
    if (dark_ratio >= ratio || light_ratio >= ratio)
      return dark_ratio >= light_ratio ? darker : lighter;
  }
  // Black or white always reaches about 4.58 against any colour, so only a `ratio` above that, not
  // the default 4.5, can lead here.
  const Rgb black{0, 0, 0};
  const Rgb white{255, 255, 255};
  return ContrastRatio(black, other) >= ContrastRatio(white, other) ? black : white;
}

}  // namespace colour_contrast

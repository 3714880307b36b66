#pragma once

// Legibility of text colours: the contrast of two colours as WCAG 2 measures
// it, and the nearest colour that reaches a wanted contrast. Colours are
// plain sRGB triples so that the sums need no drawing library.
namespace colour_contrast {

// The ratio WCAG 2 asks of normal text (level AA).
constexpr double kTextRatio = 4.5;

struct Rgb {
  int red = 0;  // 0..255 each
  int green = 0;
  int blue = 0;
  bool operator==(const Rgb&) const = default;
};

// 0 for black to 1 for white, from the linearised sRGB channels.
double RelativeLuminance(Rgb colour);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ContrastRatio(Rgb a, Rgb b);
// `colour` itself when it reaches `ratio` against `other`; otherwise mixed
// towards black or towards white, whichever reaches the ratio with less of a
// change; black or white, the better of the two, when neither reaches it.
Rgb Readable(Rgb colour, Rgb other, double ratio = kTextRatio);

}  // namespace colour_contrast

// Draws the sample pictures of data/media: oshigata-like blade rubbings and province maps.
// Not part of the build; run once when the pictures change:
//   g++ -std=c++20 data/draw_media.cc $(pkg-config --cflags --libs Magick++) -o /tmp/draw_media
//   /tmp/draw_media data/media
#include <Magick++.h>

#include <cmath>
#include <list>
#include <string>
#include <vector>

namespace {

using Magick::Coordinate;
using Magick::Image;

// Both fonts are absolute file paths and must exist on the machine that runs the program. Captions
// and labels use the first, Japanese characters the second.
const char kLatinFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kKanjiFont[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// The tang gets what the other sizes leave: with 20 pixels of margin at both ends, height must
// exceed length + 40. A height of 620 and a length of 450 put the machi at 470 and the tang's end
// at 600, so the tang is 130 long.
struct Blade {
  int width, height;  // picture size
  int length;         // blade from tip to machi, pixels
  int base;           // blade width at the machi
  int point;          // blade width below the point
  double curve;       // sideways bend of the back at the middle, pixels
  bool shinogi;       // shinogi-zukuri (ridge line and yokote) or hira-zukuri
  int hamon_waves;    // 0 for a straight hamon
  int tang_holes;
  std::vector<std::string> mei;  // one UTF-8 character each, written down the tang
  std::string caption;
};

// x and y give the left end of the baseline, not a corner or the centre, so callers that centre
// text subtract half its estimated width. The empty stroke colour keeps the letters from being
// outlined.
void Text(Image& img, const char* font, double size, double x, double y, const std::string& s) {
  img.font(font);
  img.fontPointsize(size);
  img.strokeColor(Magick::Color());
  img.fillColor("black");
  img.draw(Magick::DrawableText(x, y, s, "UTF-8"));
}

// The empty fill is needed because ImageMagick fills the area a polyline spans, even though the
// line stays open.
void Line(Image& img, const std::vector<Coordinate>& pts, double width = 1.5) {
  std::list<Magick::Drawable> d;
  d.push_back(Magick::DrawableStrokeColor("black"));
  d.push_back(Magick::DrawableFillColor(Magick::Color()));
  d.push_back(Magick::DrawableStrokeWidth(width));
  d.push_back(Magick::DrawablePolyline(std::list<Coordinate>(pts.begin(), pts.end())));
  img.draw(d);
}

// The last point is joined to the first, so callers list the corners once, in order round the
// shape. The fill covers what was drawn there before, which makes the order of calls matter.
void Polygon(Image& img, const std::vector<Coordinate>& pts, const char* fill, double width = 1.5) {
  std::list<Magick::Drawable> d;
  d.push_back(Magick::DrawableStrokeColor("black"));
  d.push_back(Magick::DrawableFillColor(fill));
  d.push_back(Magick::DrawableStrokeWidth(width));
  d.push_back(Magick::DrawablePolygon(std::list<Coordinate>(pts.begin(), pts.end())));
  img.draw(d);
}

// A rubbing seen from the side: tip at the top, tang at the bottom, edge on the left.
Image DrawBlade(const Blade& b) {
  Image img(Magick::Geometry(b.width, b.height), Magick::Color("white"));
  const double top = 20, machi = top + b.length, tang_end = b.height - 20;
  const double back_x = b.width * 0.62;
  // One half sine runs from the tip to the end of the tang, so the bend is zero at both ends and
  // the back moves left by the full curve halfway down. A curve of 0 gives a vertical back.
  auto back = [&](double y) {  // x of the back (mune) at height y
    double s = (y - top) / (tang_end - top);
    return back_x - b.curve * std::sin(M_PI * s);
  };
  // Above the machi the width grows evenly from point to base; from the machi down it shrinks from
  // 0.7 to 0.45 of base. With a base of 30 it jumps from 30 to 21 at the machi, which makes the
  // notch, then tapers to 13.5.
  auto width_at = [&](double y) {
    if (y >= machi) return b.base * 0.7 - (y - machi) / (tang_end - machi) * b.base * 0.25;
    double s = (y - top) / b.length;
    return b.point + (b.base - b.point) * s;
  };
  // Height where the straight sides stop and the rounded point begins: with point 20 it is 20 + 32
  // = 52.
  const double kissaki = top + b.point * 1.6;
  std::vector<Coordinate> outline;
  // The outline is one closed path: down the back, up the edge, then round the point to the start.
  // Changing the order of these loops would make the polygon cross itself.
  for (double y = kissaki; y <= tang_end; y += 4) outline.emplace_back(back(y), y);
  for (double y = tang_end; y >= kissaki; y -= 4) {
    double w = width_at(y);
    // Steps of 4 rarely land on the machi, so the notch gets corners of its own. With the machi at
    // 470 and the tang's end at 600, the walk passes 472 and 468, and the two tests each fire
    // once, adding points at exactly 470.
    if (y < machi && y + 4 >= machi) outline.emplace_back(back(machi) - w, machi);
    outline.emplace_back(back(y) - (y >= machi ? b.base * 0.7 - (b.base * 0.7 - w) : w), y);
    if (y >= machi && y - 4 < machi) outline.emplace_back(back(machi) - b.base, machi);
  }
  // The point: a curve from the edge round to the back.
  for (int i = 0; i <= 12; ++i) {
    // A quarter ellipse: at i = 0 it starts on the edge at kissaki, and at i = 12 it reaches the
    // back's x at height top, which is the tip.
    double a = M_PI / 2 * i / 12;
    double w = width_at(kissaki);
    outline.emplace_back(back(kissaki) - w + w * (1 - std::cos(a)),
                         kissaki - (kissaki - top) * std::sin(a));
  }
  // The filled outline goes first, since it would cover the hamon, ridge and holes drawn below.
  Polygon(img, outline, "#f4f4f4", 2);
  // Hamon: a line a third of the width in from the edge, waving when the blade has a midare.
  std::vector<Coordinate> hamon;
  for (double y = machi; y >= kissaki; y -= 2) {
    // The wave moves the line by at most 8% of the width, so it stays between 0.58 and 0.74 of the
    // width from the back. Steps of 2 keep it smooth: 9 waves on a length of 450 get 25 points
    // each.
    double w = width_at(y);
    double wave =
        b.hamon_waves ? 0.08 * w * std::sin((machi - y) / b.length * b.hamon_waves * 2 * M_PI) : 0;
    hamon.emplace_back(back(y) - w * 0.66 + wave, y);
  }
  for (int i = 0; i <= 8; ++i) {  // boshi turning back towards the spine
    // Ends at 0.16 of the width from the back and 60% of the way up the point, so the curve stays
    // inside the outline.
    double a = M_PI / 2 * i / 8, w = width_at(kissaki);
    hamon.emplace_back(back(kissaki) - w * 0.66 + w * 0.5 * (1 - std::cos(a)),
                       kissaki - (kissaki - top) * 0.6 * std::sin(a));
  }
  Line(img, hamon, 1.2);
  // The ridge runs at 30% of the width from the back. The yokote crosses from the edge to that
  // same 30%, so the two lines meet; a change to one factor needs the other.
  if (b.shinogi) {
    std::vector<Coordinate> ridge;
    for (double y = machi; y >= kissaki; y -= 4) ridge.emplace_back(back(y) - width_at(y) * 0.3, y);
    Line(img, ridge, 1);
    double w = width_at(kissaki);
    Line(img,
         {Coordinate(back(kissaki) - w, kissaki), Coordinate(back(kissaki) - w * 0.3, kissaki)}, 1);
  }
  // Mekugi-ana and the signature down the tang.
  for (int i = 0; i < b.tang_holes; ++i) {
    // Holes sit at 35%, 60% and 85% of the tang; a fourth would fall past its end. The circle is
    // given by its centre and a point on its rim, so the radius is 3.5.
    double y = machi + (tang_end - machi) * (0.35 + 0.25 * i);
    double x = back(y) - width_at(y) / 2;
    std::list<Magick::Drawable> d{Magick::DrawableStrokeColor("black"),
                                  Magick::DrawableFillColor("white"),
                                  Magick::DrawableCircle(x, y, x + 3.5, y)};
    img.draw(d);
  }
  // The position is worked out afresh for each character, so the column follows the bend and taper
  // of the tang. The 6 is half of the 12 point character size, which centres it.
  double y = machi + 18;
  for (const std::string& ch : b.mei) {
    Text(img, kKanjiFont, 12, back(y) - width_at(y) / 2 - 6, y, ch);
    y += 14;
  }
  Text(img, kLatinFont, 10, 4, b.height - 4, b.caption);
  return img;
}

// Points are picture pixels, and shape needs at least one, since DrawMap divides by their number.
// An empty kanji leaves out the second label; main selects the grey fill, thicker outline and
// larger lettering.
struct Region {
  std::vector<Coordinate> shape;
  std::string name, kanji;
  bool main;
};

// Regions are painted in list order, each with its labels, so a later one can cover part of an
// earlier one. Places come after all regions and therefore stay visible.
Image DrawMap(int w, int h, const std::vector<Region>& regions,
              const std::vector<std::pair<Coordinate, std::string>>& places,
              const std::string& title) {
  Image img(Magick::Geometry(w, h), Magick::Color("white"));
  for (const Region& r : regions) {
    Polygon(img, r.shape, r.main ? "#d8d8d8" : "#ffffff", r.main ? 2 : 1);
    // The label centre is the mean of the corner points, not of the area, so points crowded on one
    // side pull the label that way.
    double cx = 0, cy = 0;
    for (const Coordinate& c : r.shape) cx += c.x(), cy += c.y();
    cx /= r.shape.size();
    cy /= r.shape.size();
    // Half the estimated text width is taken off: 9 pixels a letter at size 13, so BIZEN moves
    // left by 22.5. The kanji offset equals one character, which centres names of two characters.
    Text(img, kLatinFont, r.main ? 13 : 10, cx - r.name.size() * (r.main ? 4.5 : 3.2), cy, r.name);
    if (!r.kanji.empty())
      Text(img, kKanjiFont, r.main ? 16 : 11, cx - (r.main ? 16 : 11), cy + (r.main ? 20 : 14),
           r.kanji);
  }
  for (const auto& [at, name] : places) {
    std::list<Magick::Drawable> d{Magick::DrawableStrokeColor("black"),
                                  Magick::DrawableFillColor("black"),
                                  Magick::DrawableCircle(at.x(), at.y(), at.x() + 3, at.y())};
    img.draw(d);
    Text(img, kLatinFont, 10, at.x() + 6, at.y() + 4, name);
  }
  Text(img, kLatinFont, 11, 6, h - 8, title);
  return img;
}

// Takes the image by value, so the conversions don't touch the caller's copy. The format is
// separate from the name because they can differ: a .BMP file is written as BMP3.
void Save(Image img, const std::string& dir, const std::string& name, const std::string& format) {
  img.magick(format);
  img.matte(false);
  img.depth(8);
  if (format == "PNG") img.type(Magick::GrayscaleType);
  if (format == "BMP3" || format == "PCX" || format == "TIFF") {
    img.type(Magick::PaletteType);
    // quantizeColors only sets the limit; quantize does the reduction. Sixteen colours fit in 4
    // bits a pixel, while the smoothed edges of lines and text would otherwise use many more
    // greys.
    img.quantizeColors(16);
    img.quantize();
  }
  if (format == "TIFF") img.compressType(Magick::LZWCompression);
  if (format == "GIF") {
    img.quantizeColors(16);
    img.quantize();
  }
  if (format == "JPEG") img.quality(70);
  // Drops profiles and comments, which would only add to the file size.
  img.strip();
  img.write(dir + "/" + name);
}

// Goes clockwise: top, right, bottom, left, with six points a side. Each side starts at its corner
// and stops before the next, so no corner is doubled. Points move only across their side, by at
// most jag: with y = 70 and jag = 8, the second top point lies at about 77.9. The sines make each
// run give the same outline.
std::vector<Coordinate> Box(double x, double y, double w, double h, double jag) {
  // A rough province outline: a box whose sides wander a little.
  std::vector<Coordinate> p;
  const int n = 6;
  for (int i = 0; i < n; ++i) p.emplace_back(x + w * i / n, y + jag * std::sin(i * 1.7));
  for (int i = 0; i < n; ++i) p.emplace_back(x + w + jag * std::sin(i * 2.3), y + h * i / n);
  for (int i = n; i > 0; --i) p.emplace_back(x + w * i / n, y + h + jag * std::sin(i * 1.3));
  for (int i = n; i > 0; --i) p.emplace_back(x + jag * std::sin(i * 2.9), y + h * i / n);
  return p;
}

// Feature pictures of the edit dialog's blade pages: 195 x 175, the size of its picture box.
const int kHintW = 195, kHintH = 175;

// The caption takes the bottom strip, with its baseline at 167, so callers keep their drawing
// above it.
Image HintFrame(const std::string& caption) {
  Image img(Magick::Geometry(kHintW, kHintH), Magick::Color("white"));
  Text(img, kLatinFont, 11, 6, kHintH - 8, caption);
  return img;
}

// A piece of blade seen from the side, back at the top, edge at the bottom, with the hamon
// given as the height of the temper line above the edge at each x.
Image DrawHamon(const std::string& caption, double (*line)(double), bool spots) {
  Image img = HintFrame(caption);
  // The plate is 110 pixels high, and line gets x counted from its left end, 0 to 179. A line
  // function must stay below 110; the highest one here, Hitatsura, reaches at most 76.
  const double back = 30, edge = 140, left = 8, right = kHintW - 8;
  Polygon(img,
          {Coordinate(left, back), Coordinate(right, back), Coordinate(right, edge),
           Coordinate(left, edge)},
          "#c8c8c8", 1.5);
  std::vector<Coordinate> temper;
  // Picture y grows downward, so the height is subtracted from the edge: Sugu's 30 becomes y =
  // 110.
  for (double x = left; x <= right; x += 1) temper.emplace_back(x, edge - line(x - left));
  // The temper line ends at the right, so the lower right corner must follow before the left one;
  // swapped, the sides would cross. The area is filled white first and the line drawn again,
  // thicker, on top.
  std::vector<Coordinate> hardened = temper;
  hardened.emplace_back(right, edge);
  hardened.emplace_back(left, edge);
  Polygon(img, hardened, "white", 0.5);
  Line(img, temper, 1.5);
  if (spots) {  // tempered patches scattered in the body and along the back
    for (auto [x, y] : std::vector<std::pair<double, double>>{
             {30, 60}, {75, 48}, {120, 66}, {160, 52}, {55, 80}, {140, 84}}) {
      std::list<Magick::Drawable> d{Magick::DrawableStrokeColor("black"),
                                    Magick::DrawableFillColor("white"),
                                    Magick::DrawableEllipse(x, y, 9, 5, 0, 360)};
      img.draw(d);
    }
    Line(img, {Coordinate(left, back + 5), Coordinate(right, back + 5)}, 1);
  }
  return img;
}

// Ignores x, but keeps the parameter because DrawHamon takes a pointer to a function of one
// double.
double Sugu(double) { return 30; }
// Swings between 24 and 44 with a period of about 176 pixels, so the plate shows roughly one full
// wave.
double Notare(double x) { return 34 + 10 * std::sin(x / 28); }
// u runs from -1 to 1 within each 26 pixels, and the root turns it into an arch: 26 at the ends,
// 44 at x = 13. max keeps the root's argument from going negative.
double Gunome(double x) {
  double u = std::fmod(x, 26) / 13 - 1;
  return 26 + 18 * std::sqrt(std::max(0.0, 1 - u * u));
}
// The power 0.35 flattens the top and steepens the sides. Where u passes 0.8 in size, the factor
// 0.4 drops the line from about 52 to 35, which forms the neck; the top, at x = 15, is 58.
double Choji(double x) {  // clove heads: narrow necks, round tops
  double u = std::fmod(x, 30) / 15 - 1;
  double head = std::sqrt(std::max(0.0, 1 - u * u));
  return 24 + 34 * std::pow(head, 0.35) * (std::fabs(u) < 0.8 ? 1 : 0.4);
}
// The three waves have periods of about 69, 33 and 18 pixels, so their sum shows no regular repeat
// across the plate. It stays between 15 and 65.
double Midare(double x) {
  return 40 + 12 * std::sin(x / 11) + 8 * std::sin(x / 5.3 + 1) + 5 * std::sin(x / 2.9);
}
// A straight-sided tooth every 22 pixels, from 24 at its foot to 50 at x = 11.
double Togari(double x) {
  double u = std::fmod(x, 22) / 11 - 1;
  return 24 + 26 * (1 - std::fabs(u));
}
// Each group of 54 pixels holds three teeth of 18, numbered by k. All start from 22; the outer
// ones reach 44, as at x = 9, and the middle one 56, as at x = 27.
double Sanbonsugi(double x) {  // groups of three points, the middle one highest
  double g = std::fmod(x, 54);
  int k = static_cast<int>(g / 18);
  double u = std::fmod(g, 18) / 9 - 1;
  return 22 + (k == 1 ? 34 : 22) * (1 - std::fabs(u));
}
double Hitatsura(double x) { return 50 + 16 * std::sin(x / 9) + 10 * std::sin(x / 4.1); }

// The grain of the steel: a grey plate with the lines of the pattern.
Image DrawKitae(const std::string& caption, int kind) {
  // kind selects the pattern: 0 and 1 have their own branches, and any other value draws the
  // rings.
  Image img = HintFrame(caption);
  Polygon(img, {Coordinate(8, 12), Coordinate(187, 12), Coordinate(187, 150), Coordinate(8, 150)},
          "#e0e0e0", 1.5);
  if (kind == 0) {  // ITAME: long wood-grain loops
    for (int i = 0; i < 7; ++i) {
      for (int j = 0; j < 3; ++j) {
        // Odd rows move right by 25 pixels, so the loops interleave instead of standing in
        // columns.
        double cx = 30 + j * 62 + (i % 2) * 25, cy = 24 + i * 18;
        std::list<Magick::Drawable> d{
            Magick::DrawableStrokeColor("black"), Magick::DrawableFillColor(Magick::Color()),
            Magick::DrawableStrokeWidth(1), Magick::DrawableEllipse(cx, cy, 24, 5, 0, 360)};
        img.draw(d);
      }
    }
  } else if (kind == 1) {  // MASAME: straight parallel lines
    for (double y = 20; y < 148; y += 8) Line(img, {Coordinate(10, y), Coordinate(185, y)}, 1);
  } else {  // MOKUME: burl, rings round a few centres
    for (auto [cx, cy] :
         std::vector<std::pair<double, double>>{{50, 50}, {130, 70}, {70, 115}, {155, 125}}) {
      // Five rings a centre, with radii 5, 11, 17, 23 and 29, each stretched sideways by 1.3. They
      // have no fill, so rings of neighbouring centres show through each other.
      for (double r = 5; r < 30; r += 6) {
        std::list<Magick::Drawable> d{
            Magick::DrawableStrokeColor("black"), Magick::DrawableFillColor(Magick::Color()),
            Magick::DrawableStrokeWidth(1), Magick::DrawableEllipse(cx, cy, r * 1.3, r, 0, 360)};
        img.draw(d);
      }
    }
  }
  return img;
}

// Shapes are given in picture pixels and drawn where they stand. Each name is centred under the
// mean x of its corners, at 6 pixels a letter, on a baseline at 150, so shapes should end above
// about 140.
Image DrawSections(const std::string& caption,
                   const std::vector<std::pair<std::vector<Coordinate>, std::string>>& parts) {
  Image img = HintFrame(caption);
  for (const auto& [shape, name] : parts) {
    Polygon(img, shape, "#d0d0d0", 1.5);
    double cx = 0;
    for (const Coordinate& c : shape) cx += c.x();
    cx /= shape.size();
    Text(img, kLatinFont, 10, cx - name.size() * 3, 150, name);
  }
  return img;
}

// A whole blade, edge down, tip at the right, with a measure drawn on it.
Image DrawMeasure(const std::string& caption, bool sori) {
  Image img = HintFrame(caption);
  std::vector<Coordinate> back, edge;
  for (double x = 15; x <= 180; x += 5) {
    // The half sine spans 200 pixels, more than the blade, so the bend peaks at x = 115 and has
    // not returned to zero at the tip. The edge repeats the back 12 pixels lower.
    double bend = 30 * std::sin(M_PI * (x - 15) / 200);
    back.emplace_back(x, 100 - bend);
    edge.emplace_back(x, 112 - bend);
  }
  std::vector<Coordinate> outline = back;
  // The tip lies 6 below the end of the back, halfway to the edge. The edge is then added from
  // right to left, so that the outline runs round the blade without crossing.
  outline.emplace_back(186, back.back().y() + 6);
  for (auto it = edge.rbegin(); it != edge.rend(); ++it) outline.push_back(*it);
  Polygon(img, outline, "#d0d0d0", 1.5);
  Line(img, {Coordinate(15, 100), Coordinate(186, back.back().y() + 6)}, 1);  // chord, tip to machi
  if (sori) {
    // Measures at x = 115, where the bend is greatest and the back is at y = 70. The chord's
    // height there is interpolated over its 171 pixels of width: the tip is at about 90.3, so the
    // chord is at about 94.3 and the depth about 24.
    double mid = 15 + 100, top = 100 - 30 * std::sin(M_PI * 100 / 200);
    double chord = 100 + (back.back().y() + 6 - 100) * 100 / 171;
    Line(img, {Coordinate(mid, top), Coordinate(mid, chord)}, 2);
    Text(img, kLatinFont, 10, mid + 4, (top + chord) / 2 + 4, "SORI");
  } else {
    // Runs parallel to the chord, 35 pixels lower, so that the measure is clear of the blade.
    Line(img, {Coordinate(15, 135), Coordinate(186, 135 - 71 * 0 + (back.back().y() + 6 - 100))},
         2);
    Text(img, kLatinFont, 10, 80, 150, "NAGASA");
  }
  Text(img, kLatinFont, 9, 8, 96, "machi");
  return img;
}
}  // namespace

// Magick++ must be initialised before the first image is made. After that each Save stands alone,
// so pictures can be added or dropped freely; files go to the given directory, or the current one
// without an argument.
int main(int argc, char** argv) {
  Magick::InitializeMagick(argv[0]);
  const std::string dir = argc > 1 ? argv[1] : ".";
  // Oshigata of KATANA smiths (named by reference) and of BKATANA blades.
  Save(DrawBlade({150, 620, 450, 30, 20, 26, true, 9, 2, {"正", "宗"}, "MAS1 Masamune"}), dir,
       "MAS1.PNG", "PNG");
  Save(DrawBlade({150, 600, 440, 28, 19, 14, true, 0, 1, {"正", "宗"}, "MAS1A katana"}), dir,
       "MAS1A.GIF", "GIF");
  Save(
      DrawBlade({150, 600, 430, 32, 22, 10, true, 13, 1, {"興", "里", "虎", "徹"}, "KOT1 Kotetsu"}),
      dir, "KOT1.JPG", "JPEG");
  // A short blade without ridge or yokote: shinogi is false, and curve and waves are 0, so back
  // and hamon run without bend or wave.
  Save(DrawBlade({110, 340, 200, 24, 20, 0, false, 0, 2, {"国", "光"}, "KUN26 tanto"}), dir,
       "KUN26.BMP", "BMP3");
  // File name and caption are independent: the picture captioned NAG1 is stored as NAGAOSHI.TIF,
  // and KAN9 below as NOSADA.PCX.
  Save(DrawBlade({150, 620, 460, 30, 18, 30, true, 11, 2, {"長", "光"}, "NAG1 Nagamitsu"}), dir,
       "NAGAOSHI.TIF", "TIFF");
  Save(DrawBlade({150, 600, 440, 31, 21, 16, true, 7, 1, {"兼", "定"}, "KAN9 Kanesada"}), dir,
       "NOSADA.PCX", "PCX");
  Save(DrawBlade({110, 360, 210, 25, 20, 0, false, 5, 1, {"左"}, "SA1 Samonji"}), dir, "sa1.png",
       "PNG");
  Save(DrawBlade({150, 640, 480, 29, 18, 34, true, 15, 2, {"安", "綱"}, "DOJ1 Doji-giri"}), dir,
       "DOJ1.PNG", "PNG");
  Save(DrawBlade({110, 330, 190, 26, 22, 0, false, 0, 2, {"吉", "光"}, "ATS1 Atsushi Toshiro"}),
       dir, "ATS1.GIF", "GIF");

  // Province maps: schematic, not to scale.
  Save(DrawMap(400, 300,
               {{Box(120, 70, 150, 130, 8), "BIZEN", "備前", true},
                {Box(20, 80, 100, 120, 6), "BITCHU", "備中", false},
                {Box(270, 60, 110, 120, 6), "HARIMA", "播磨", false},
                {Box(120, 10, 150, 60, 5), "MIMASAKA", "美作", false}},
               {{Coordinate(215, 150), "Osafune"}, {Coordinate(180, 185), "Okayama"}},
               "BIZEN province (schematic)"),
       dir, "BIZEN.PNG", "PNG");
  // Neighbours are placed by shared sides: SURUGA starts at 30 and is 110 wide, so it ends at 140,
  // where SAGAMI begins. Moving one box means moving those around it.
  Save(DrawMap(400, 300,
               {{Box(140, 90, 140, 120, 8), "SAGAMI", "相模", true},
                {Box(140, 20, 200, 70, 6), "MUSASHI", "武蔵", false},
                {Box(30, 90, 110, 110, 6), "SURUGA", "駿河", false},
                {Box(120, 210, 90, 70, 5), "IZU", "伊豆", false}},
               {{Coordinate(250, 170), "Kamakura"}, {Coordinate(180, 180), "Odawara"}},
               "SAGAMI province (schematic)"),
       dir, "SAGAMI.GIF", "GIF");
  Save(DrawMap(400, 300,
               {{Box(130, 60, 130, 180, 8), "YAMATO", "大和", true},
                {Box(130, 10, 130, 50, 5), "YAMASHIRO", "山城", false},
                {Box(40, 60, 90, 100, 6), "KAWACHI", "河内", false},
                {Box(260, 60, 110, 150, 6), "ISE", "伊勢", false}},
               {{Coordinate(200, 90), "Nara"}, {Coordinate(170, 170), "Taima"}},
               "YAMATO province (schematic)"),
       dir, "YAMATOMP.JPG", "JPEG");
  Image mino = DrawMap(400, 300,
                       {{Box(120, 50, 170, 170, 8), "MINO", "美濃", true},
                        {Box(290, 60, 90, 160, 6), "SHINANO", "信濃", false},
                        {Box(120, 220, 170, 60, 5), "OWARI", "尾張", false},
                        {Box(20, 60, 100, 150, 6), "OMI", "近江", false}},
                       {{Coordinate(210, 150), "Seki"}, {Coordinate(170, 110), "Shizu"}},
                       "MINO province (schematic)");
  mino.resize(Magick::Geometry(320, 240));  // a 4-bit BMP of full size would pass 50 KB
  // At 4 bits a pixel, 320 x 240 takes 38,400 bytes, against 60,000 for 400 x 300. The resize
  // comes before Save because it blends colours, which Save then reduces to sixteen.
  Save(mino, dir, "MINOMAP.BMP", "BMP3");
  Save(DrawMap(400, 300,
               {{Box(110, 60, 190, 140, 8), "MUSASHI", "武蔵", true},
                {Box(110, 200, 190, 70, 5), "SAGAMI", "相模", false},
                {Box(300, 90, 80, 130, 6), "SHIMOSA", "下総", false}},
               {{Coordinate(250, 160), "Edo"}}, "MUSASHI province, Edo (schematic)"),
       dir, "EDOMAP.PNG", "PNG");
  // The provinces of the five traditions on a schematic outline of Japan.
  Save(DrawMap(520, 420,
               {{{Coordinate(40, 330), Coordinate(110, 300), Coordinate(130, 360),
                  Coordinate(90, 410), Coordinate(50, 400)},
                 "KYUSHU",
                 "",
                 false},
                {{Coordinate(150, 330), Coordinate(250, 320), Coordinate(240, 360),
                  Coordinate(160, 365)},
                 "SHIKOKU",
                 "",
                 false},
                {{Coordinate(120, 290), Coordinate(260, 250), Coordinate(360, 200),
                  Coordinate(420, 110), Coordinate(450, 30), Coordinate(480, 60),
                  Coordinate(450, 170), Coordinate(400, 260), Coordinate(300, 300),
                  Coordinate(200, 315), Coordinate(130, 315)},
                 "HONSHU",
                 "",
                 false}},
               {{Coordinate(240, 285), "Yamashiro"},
                {Coordinate(252, 300), "Yamato"},
                {Coordinate(190, 295), "Bizen"},
                {Coordinate(360, 255), "Sagami"},
                {Coordinate(300, 250), "Mino"}},
               "JAP_PROV: the five traditions (schematic)"),
       dir, "JAP_PROV.PNG", "PNG");

  // Feature pictures of the blade pages of the edit dialog, found in the oshigata directory.
  Save(DrawHamon("SUGU: straight temper line", Sugu, false), dir, "SUGU.PNG", "PNG");
  Save(DrawHamon("NOTARE: gentle waves", Notare, false), dir, "NOTARE.PNG", "PNG");
  Save(DrawHamon("GUNOME: regular half circles", Gunome, false), dir, "GUNOME.PNG", "PNG");
  Save(DrawHamon("CHOJI: clove-shaped heads", Choji, false), dir, "CHOJI.PNG", "PNG");
  Save(DrawHamon("MIDARE: irregular", Midare, false), dir, "MIDARE.PNG", "PNG");
  Save(DrawHamon("TOGARI: pointed", Togari, false), dir, "TOGARI.PNG", "PNG");
  // Names keep to eight characters before the extension, so SANBONSUGI and HITATSURA are cut
  // short.
  Save(DrawHamon("SANBONSUGI: three cedars", Sanbonsugi, false), dir, "SANBONSU.PNG", "PNG");
  Save(DrawHamon("HITATSURA: temper all over", Hitatsura, true), dir, "HITATSUR.PNG", "PNG");
  Save(DrawKitae("ITAME: wood grain", 0), dir, "ITAME.PNG", "PNG");
  Save(DrawKitae("MASAME: straight grain", 1), dir, "MASAME.PNG", "PNG");
  Save(DrawKitae("MOKUME: burl grain", 2), dir, "MOKUME.PNG", "PNG");
  // Sections stand with the back at the top and the edge at y = 140. Each is symmetrical, so the
  // mean x is its middle line: 35 for the first, whose seven letters then start at 14.
  Save(DrawSections("Shape: cross sections",
                    {{{Coordinate(35, 30), Coordinate(45, 45), Coordinate(48, 95),
                       Coordinate(35, 140), Coordinate(22, 95), Coordinate(25, 45)},
                      "SHINOGI"},
                     {{Coordinate(97, 30), Coordinate(107, 38), Coordinate(104, 95),
                       Coordinate(97, 140), Coordinate(90, 95), Coordinate(87, 38)},
                      "HIRA"},
                     {{Coordinate(160, 30), Coordinate(168, 40), Coordinate(172, 70),
                       Coordinate(160, 140), Coordinate(148, 70), Coordinate(152, 40)},
                      "SHOBU"}}),
       dir, "SHAPE.PNG", "PNG");
  // The sides end in a flat cut at y = 130, because only the top of each shape, the back, is meant
  // to differ.
  Save(DrawSections(
           "MUNE: the back in section",
           {{{Coordinate(35, 40), Coordinate(48, 62), Coordinate(48, 130), Coordinate(22, 130),
              Coordinate(22, 62)},
             "IHORI"},
            {{Coordinate(90, 50), Coordinate(104, 50), Coordinate(110, 62), Coordinate(110, 130),
              Coordinate(84, 130), Coordinate(84, 62)},
             "MITSU"},
            {{Coordinate(150, 50), Coordinate(160, 47), Coordinate(168, 52), Coordinate(172, 62),
              Coordinate(172, 130), Coordinate(146, 130), Coordinate(146, 62), Coordinate(142, 56)},
             "MARU"}}),
       dir, "MUNE.PNG", "PNG");
  // The three points share a base at y = 130 and grow in height: their tips are at 38, 30 and 22.
  Save(DrawSections("KISSAKI: the point",
                    {{{Coordinate(20, 130), Coordinate(20, 60), Coordinate(32, 38),
                       Coordinate(48, 75), Coordinate(48, 130)},
                      "KO"},
                     {{Coordinate(80, 130), Coordinate(80, 70), Coordinate(94, 30),
                       Coordinate(110, 85), Coordinate(110, 130)},
                      "CHU"},
                     {{Coordinate(142, 130), Coordinate(142, 80), Coordinate(160, 22),
                       Coordinate(174, 100), Coordinate(174, 130)},
                      "O"}}),
       dir, "KISSAKI.PNG", "PNG");
  Save(DrawMeasure("SORI: depth of the curve", true), dir, "SORI.PNG", "PNG");
  Save(DrawMeasure("NAGASA: tip to the machi", false), dir, "NAGASA.PNG", "PNG");
  return 0;
}

/*
 * Turns a text recipe into two outputs that have to agree: the drawn UI atlas and the ini map of
 * its rectangles. ParseSkinRecipe checks the text and fills a SkinRecipe; AddPieces expands an
 * element into named rectangles, and the parser's checks, the map and the clips of single and
 * three-state pieces all take them from there. DrawSkinAtlas sets a clip on a float Canvas before
 * each draw, paints the look through it and packs the result to ARGB at the end.
 * RegisterSkinConverter hooks both outputs to the content builder, and each of them reads and
 * parses the source for itself. Drawing and map writing check nothing again, so they need a recipe
 * that passed the parser.
 */
#include "tools/SkinAtlas.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "tools/ContentBuilder.h"
#include "tools/IniWriter.h"
#include "tools/TexturePacking.h"

namespace
{
// ---- Recipe ----------------------------------------------------------------------------------

const std::set<std::string>& LooksOf(SkinElementKind kind)
{
    // These names must match the branches of the drawing functions. A name added here alone would
    // parse but draw nothing as a single, a plain panel as a three-state piece, and the list style
    // as a nine-part one.
    static const std::set<std::string> singles = {"titlebar", "pointer", "frame",    "fieldleft", "fieldmiddle",
                                                  "fieldright", "box",   "mark",     "htrack",    "vtrack",
                                                  "splitter", "lit",     "caret",    "selection"};
    static const std::set<std::string> threes = {"button", "left", "right", "up", "down", "thumb", "header", "drop"};
    static const std::set<std::string> nines = {"window", "list"};
    return kind == SkinElementKind::Single ? singles : kind == SkinElementKind::ThreeState ? threes : nines;
}

// Accepts digits only, so a sign, a blank or a decimal point fails and a parsed value is never
// negative. `value` is left alone on failure.
bool ParseNumber(const std::string& word, int32_t& value)
{
    // Six digits at most keep std::stoi from overflowing. They also leave room for the sums in
    // AddPieces: 999999 plus two heights of 999999 still fits an int32_t.
    if (word.empty() || word.size() > 6)
        return false;
    for (char c : word)
        if (c < '0' || c > '9')
            return false;
    value = std::stoi(word);
    return true;
}

bool ParseColour(const std::string& word, uint32_t& colour)
{
    if (word.size() != 9 || word[0] != '#')
        return false;
    // Every digit is checked first because std::stoul would stop quietly at the first bad one. The
    // cast matters too: std::isxdigit is undefined for a negative char.
    for (size_t i = 1; i < word.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(word[i])))
            return false;
    colour = static_cast<uint32_t>(std::stoul(word.substr(1), nullptr, 16));
    return true;
}

// Row by row from the top left, the order in which AddPieces indexes them as row * 3 + column: row
// 1, column 2 gives 5, "Right".
const char* const kNineSuffixes[9] = {"TopLeft", "Top",        "TopRight", "Left",       "Background",
                                      "Right",   "BottomLeft", "Bottom",   "BottomRight"};
// The index is the state number that ButtonStyle and DrawThreeState receive: 0 normal, 1 over, 2
// clicked.
const char* const kThreeSuffixes[3] = {"_Normal", "_Over", "_Clicked"};

// Appends one, three or nine pieces without clearing `pieces`, so SkinPieces can collect a whole
// recipe in one vector. Each piece keeps its element's line for error messages.
void AddPieces(const SkinElement& element, std::vector<SkinPiece>& pieces)
{
    switch (element.kind)
    {
    case SkinElementKind::Single:
        pieces.push_back({element.name, element.x, element.y, element.width, element.height, element.line});
        break;
    case SkinElementKind::ThreeState:
        // The states are pushed in order because DrawSkinAtlas takes a piece's index as its state.
        // With y = 40 and height 20 they start at 40, 60 and 80.
        for (int32_t state = 0; state < 3; ++state)
            pieces.push_back({element.name + kThreeSuffixes[state], element.x, element.y + state * element.height,
                              element.width, element.height, element.line});
        break;
    case SkinElementKind::NinePart:
    {
        // A nine-part element stores its corner size in `width` and its middle size in `height`.
        // Corner 8 and middle 16 give offsets 0, 8, 24 and sizes 8, 16, 8, a block of 32 pixels a
        // side.
        const int32_t c = element.width, m = element.height;
        const int32_t offsets[3] = {0, c, c + m};
        const int32_t sizes[3] = {c, m, c};
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 3; ++column)
                pieces.push_back({element.name + kNineSuffixes[row * 3 + column], element.x + offsets[column],
                                  element.y + offsets[row], sizes[column], sizes[row], element.line});
        break;
    }
    }
}

bool Overlap(const SkinPiece& a, const SkinPiece& b)
{
    // The comparisons are strict, so pieces that only share an edge do not overlap: one at x = 0
    // with width 10 may sit beside one at x = 10.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string At(int32_t line) { return "line " + std::to_string(line) + ": "; }

// ---- Drawing ---------------------------------------------------------------------------------

struct Colour
{
    float r = 0, g = 0, b = 0, a = 0;
};

// Channels become 0 to 1 and are not multiplied by alpha, which Blend relies on. 0xFF6FA8C8 gives
// a = 1 and r = 111 / 255, about 0.44.
Colour FromArgb(uint32_t argb)
{
    return {float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
            float(argb >> 24) / 255.0f};
}

Colour Mix(Colour a, Colour b, float t)
{
    // Nothing clamps `t` here; callers pass 0 to 1. Alpha is mixed as well, so mixing towards an
    // empty Colour fades out.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour Scaled(Colour c, float brightness)
{
    // Capped at 1 because factors above 1 are common in the styles. Alpha stays as it was, so a
    // translucent base colour stays translucent when shaded.
    return {std::min(1.0f, c.r * brightness), std::min(1.0f, c.g * brightness), std::min(1.0f, c.b * brightness), c.a};
}

Colour WithAlpha(Colour c, float a) { return {c.r, c.g, c.b, a}; }

// The palette, around the dark caption colour and the light text colour of the UI defaults.
const Colour kLight = FromArgb(0xFFC0E8FF);
const Colour kEdge = FromArgb(0xFF6FA8C8);
const Colour kDeep = FromArgb(0xFF101C24);

struct Rect
{
    float x = 0, y = 0, w = 0, h = 0;
};

// The atlas being drawn; every draw is clipped to the piece it belongs to.
class Canvas
{
public:
    // The texels start fully transparent, and the clip starts empty, so nothing is painted until
    // SetClip has been called.
    Canvas(int32_t width, int32_t height) : width(width), height(height), texels(size_t(width) * height) {}

    // Replaces the previous clip and cuts the new one to the canvas. That keeps the unchecked
    // indexing in Blend inside `texels`, even for shapes that reach far past their piece.
    void SetClip(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        clipX0 = std::max(0, x);
        clipY0 = std::max(0, y);
        clipX1 = std::min(width, x + w);
        clipY1 = std::min(height, y + h);
    }

    // Runs `shade(px, py)` for every texel centre of the clip inside `area`, blending what it
    // returns over the texel.
    template <typename Shade>
    void Paint(Rect area, Shade shade)
    {
        // Rounds outward, so texels the area only partly covers are shaded too. The shade function
        // has to return a low or zero alpha there if it wants a soft edge.
        const int32_t x0 = std::max(clipX0, int32_t(std::floor(area.x)));
        const int32_t y0 = std::max(clipY0, int32_t(std::floor(area.y)));
        const int32_t x1 = std::min(clipX1, int32_t(std::ceil(area.x + area.w)));
        const int32_t y1 = std::min(clipY1, int32_t(std::ceil(area.y + area.h)));
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                Blend(x, y, shade(float(x) + 0.5f, float(y) + 0.5f));
    }

    const std::vector<Colour>& Texels() const { return texels; }

private:
    void Blend(int32_t x, int32_t y, Colour source)
    {
        // Besides saving work, this keeps the division below away from zero: with source.a above 0
        // the combined alpha is above 0 as well.
        if (source.a <= 0.0f)
            return;
        Colour& target = texels[size_t(y) * width + x];
        // Source-over blending for colours not multiplied by alpha. Half-opaque paint on an empty
        // texel gives a = 0.5 and the source colour unchanged, because the empty target has no
        // weight.
        const float a = source.a + target.a * (1.0f - source.a);
        auto channel = [&](float s, float t) { return (s * source.a + t * target.a * (1.0f - source.a)) / a; };
        target = {channel(source.r, target.r), channel(source.g, target.g), channel(source.b, target.b), a};
    }

    int32_t width, height;
    std::vector<Colour> texels;
    int32_t clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
};

// Signed distance from a point to a rounded box (negative inside).
float RoundBoxDistance(Rect box, float radius, float px, float py)
{
    const float hx = box.w * 0.5f, hy = box.h * 0.5f;
    // A radius larger than half the box would turn the straight parts negative, so small boxes end
    // up with fully round ends instead.
    radius = std::min({radius, hx, hy});
    const float qx = std::abs(px - (box.x + hx)) - (hx - radius);
    const float qy = std::abs(py - (box.y + hy)) - (hy - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // The first term measures outside the corner centres, the second inside. For a 10 x 10 box
    // with radius 2, the centre has qx = qy = -3 and gives 0 - 3 - 2 = -5, its distance to the
    // edge.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Turns a distance in texels into an edge one texel wide: 1 at -0.5 and deeper, 0.5 on the
// outline, 0 from 0.5 outwards.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// A bevelled panel: a border ring, a vertical gradient inside it with a light first row and a
// dark last row.
struct PanelStyle
{
    float radius = 4;
    float border = 1;
    Colour borderColour;
    Colour top;
    Colour bottom;
    float bevel = 0.25f;  // brightness added to the first inner row, taken from the last
};

// Sets the border to kEdge; styles that want another border colour change it afterwards. A
// negative `bevel` darkens the top and lights the bottom, which makes a panel look sunk.
PanelStyle Panel(float radius, float border, Colour top, Colour bottom, float bevel = 0.25f)
{
    PanelStyle style;
    style.radius = radius;
    style.border = border;
    style.borderColour = kEdge;
    style.top = top;
    style.bottom = bottom;
    style.bevel = bevel;
    return style;
}

void DrawPanel(Canvas& canvas, Rect box, const PanelStyle& style)
{
    canvas.Paint(box, [&](float px, float py) {
        const float d = RoundBoxDistance(box, style.radius, px, py);
        const float outer = Coverage(d);
        if (outer <= 0.0f)
            return Colour{};
        // Shifting the distance by the border width gives the coverage of the inner area. With a
        // border of 1.5, the outermost texel has d = -0.5 and gets 0, the next gets 0.5 and the
        // third gets 1.
        const float inner = Coverage(d + style.border);
        // The gradient runs between the borders only. The lower limit of 1 avoids dividing by zero
        // or less when the box is no taller than its two borders.
        const float t = std::clamp((py - box.y - style.border) / std::max(1.0f, box.h - 2 * style.border), 0.0f, 1.0f);
        Colour fill = Mix(style.top, style.bottom, t);
        // Measured from the inside of the border. Border rows pass the first test too, but their
        // `inner` is 0 there, so the brightened fill does not show.
        const float fromTop = py - box.y - style.border, fromBottom = box.y + box.h - style.border - py;
        if (fromTop < 1.5f)
            fill = Scaled(fill, 1.0f + style.bevel * 2.0f);
        else if (fromBottom < 1.5f)
            fill = Scaled(fill, 1.0f - style.bevel);
        // Border and fill are mixed first and the outer coverage goes into alpha alone, so the
        // rounded rim fades out without changing colour.
        Colour result = Mix(style.borderColour, fill, inner);
        result.a *= outer;
        return result;
    });
}

void FillRect(Canvas& canvas, Rect box, Colour colour)
{
    canvas.Paint(box, [&](float, float) { return colour; });
}

// A filled polygon, anti-aliased by 4 x 4 samples per texel.
void DrawPolygon(Canvas& canvas, const std::vector<std::array<float, 2>>& points, Colour colour)
{
    Rect bounds{1e9f, 1e9f, 0, 0};
    float maxX = -1e9f, maxY = -1e9f;
    for (const auto& p : points)
    {
        bounds.x = std::min(bounds.x, p[0]);
        bounds.y = std::min(bounds.y, p[1]);
        maxX = std::max(maxX, p[0]);
        maxY = std::max(maxY, p[1]);
    }
    bounds.w = maxX - bounds.x;
    bounds.h = maxY - bounds.y;
    auto inside = [&](float x, float y) {
        bool in = false;
        // `j` trails `i` by one and starts at the last point, which closes the outline without
        // repeating its first point.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
        {
            const auto& a = points[i];
            const auto& b = points[j];
            // Even-odd test: each edge crossed to the right of the point flips `in`. The first
            // half is true only when the edge's ends lie on different sides of y, so the division
            // never has a zero height.
            if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])
                in = !in;
        }
        return in;
    };
    canvas.Paint(bounds, [&](float px, float py) {
        int32_t hits = 0;
        for (int32_t sy = 0; sy < 4; ++sy)
            for (int32_t sx = 0; sx < 4; ++sx)
                hits += inside(px - 0.5f + (sx + 0.5f) / 4.0f, py - 0.5f + (sy + 0.5f) / 4.0f);
        // The share of samples hit scales the alpha: 8 of 16 on an edge gives half the colour's
        // own alpha.
        return WithAlpha(colour, colour.a * float(hits) / 16.0f);
    });
}

// A thick line with round ends.
void DrawLine(Canvas& canvas, float x0, float y0, float x1, float y1, float thickness, Colour colour)
{
    const Rect bounds{std::min(x0, x1) - thickness, std::min(y0, y1) - thickness, std::abs(x1 - x0) + 2 * thickness,
                      std::abs(y1 - y0) + 2 * thickness};
    canvas.Paint(bounds, [&](float px, float py) {
        const float dx = x1 - x0, dy = y1 - y0;
        // Position of the nearest point on the segment, clamped to its ends, which is what rounds
        // them. The 1e-6 floor lets a line of zero length become a dot.
        const float t = std::clamp(((px - x0) * dx + (py - y0) * dy) / std::max(1e-6f, dx * dx + dy * dy), 0.0f, 1.0f);
        const float d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) - thickness * 0.5f;
        return WithAlpha(colour, colour.a * Coverage(d));
    });
}


Rect RectOf(const SkinPiece& piece) { return {float(piece.x), float(piece.y), float(piece.width), float(piece.height)}; }

// Normal, lighter when the pointer is over it, darker and lit from below when pressed.
PanelStyle ButtonStyle(Colour base, int32_t state, float radius)
{
    if (state == 0)
        return Panel(radius, 1.5f, Scaled(base, 1.35f), Scaled(base, 0.8f));
    if (state == 1)
    {
        PanelStyle style = Panel(radius, 1.5f, Scaled(base, 1.9f), Scaled(base, 1.15f));
        style.borderColour = kLight;
        return style;
    }
    // The gradient runs from dark to light here and the bevel is negative: the first row is scaled
    // by 0.7 and the last by 1.15, the reverse of the other two states.
    return Panel(radius, 1.5f, Scaled(base, 0.55f), Scaled(base, 1.0f), -0.15f);
}

// A field sunk into its window: dark, with a shadowed first row. `reach` widens the box past the
// piece on the sides where the field goes on in a neighbouring piece.
void DrawField(Canvas& canvas, Rect piece, bool openLeft, bool openRight, Colour base)
{
    // Has to exceed the largest radius, 6, plus the border, so that corners and side border of an
    // open end fall outside the clip. The shading depends on height alone, so neighbours of equal
    // height and colour join without a seam.
    const float reach = 16.0f;
    Rect box = piece;
    if (openLeft)
        box.x -= reach, box.w += reach;
    if (openRight)
        box.w += reach;
    DrawPanel(canvas, box, Panel(std::min(6.0f, piece.h * 0.3f), 1.0f, Scaled(base, 0.45f), Scaled(base, 0.8f), -0.3f));
}

void DrawTrack(Canvas& canvas, Rect piece, bool horizontal, Colour base)
{
    canvas.Paint(piece, [&](float px, float py) {
        const float across = horizontal ? (py - piece.y) / piece.h : (px - piece.x) / piece.w;
        const float groove = 1.0f - std::abs(across - 0.5f) * 2.0f;  // 0 at the sides, 1 in the middle
        Colour c = Mix(Scaled(base, 0.9f), Scaled(base, 0.45f), groove);
        // The rim is a share of the track's thickness, not a fixed width. At 16 texels the first
        // row lies at 0.5 / 16 = 0.03 and is rim, the second at 0.09 and is groove.
        if (across < 0.08f || across > 0.92f)
            c = kEdge;
        return c;
    });
}

void DrawTriangleGlyph(Canvas& canvas, Rect piece, char direction, Colour colour)
{
    const float cx = piece.x + piece.w * 0.5f, cy = piece.y + piece.h * 0.5f;
    // Based on the shorter side, so the arrow keeps its shape in a wide button. In a 16 x 16 piece
    // s is 4.48: the tip lies 4.48 from the centre and the base 3.14 on the other side.
    const float s = std::min(piece.w, piece.h) * 0.28f;
    std::vector<std::array<float, 2>> points;
    switch (direction)
    {
    case 'l':
        points = {{cx - s, cy}, {cx + s * 0.7f, cy - s}, {cx + s * 0.7f, cy + s}};
        break;
    case 'r':
        points = {{cx + s, cy}, {cx - s * 0.7f, cy - s}, {cx - s * 0.7f, cy + s}};
        break;
    case 'u':
        points = {{cx, cy - s}, {cx - s, cy + s * 0.7f}, {cx + s, cy + s * 0.7f}};
        break;
    // Down is the default, reached by 'd' from both the "down" and the "drop" look.
    default:
        points = {{cx, cy + s}, {cx - s, cy - s * 0.7f}, {cx + s, cy - s * 0.7f}};
        break;
    }
    DrawPolygon(canvas, points, colour);
}

void DrawPointer(Canvas& canvas, Rect piece)
{
    // The arrow is laid out on a 32-texel grid and scaled to the shorter side. The 1.5-texel inset
    // leaves room for the outline, whose offset of one texel does not scale.
    const float x = piece.x + 1.5f, y = piece.y + 1.5f, s = std::min(piece.w, piece.h) / 32.0f;
    const std::vector<std::array<float, 2>> arrow = {
        {x, y},           {x, y + 22 * s},      {x + 6 * s, y + 17 * s}, {x + 10 * s, y + 26 * s},
        {x + 14 * s, y + 24 * s}, {x + 10 * s, y + 15 * s}, {x + 17 * s, y + 15 * s}};
    // The outline: the arrow grown by a texel in every direction, drawn dark beneath.
    for (const auto& offset : std::vector<std::array<float, 2>>{{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, 1}})
    {
        std::vector<std::array<float, 2>> moved = arrow;
        for (auto& p : moved)
            p[0] += offset[0], p[1] += offset[1];
        DrawPolygon(canvas, moved, kDeep);
    }
    DrawPolygon(canvas, arrow, FromArgb(0xFFFFFFFF));
}

void DrawSingle(Canvas& canvas, const SkinElement& element, const SkinPiece& piece, Colour base)
{
    // One branch per name in the `singles` set of LooksOf. A name without a branch leaves its
    // piece transparent.
    const Rect r = RectOf(piece);
    const std::string& look = element.look;
    if (look == "titlebar")
    {
        // Rounded at the top only: the box goes on below the piece.
        DrawPanel(canvas, {r.x, r.y, r.w, r.h + 16},
                  Panel(std::min(8.0f, r.h * 0.4f), 1.5f, Scaled(base, 1.05f), Scaled(base, 0.72f)));
    }
    else if (look == "pointer")
        DrawPointer(canvas, r);
    else if (look == "frame")
    {
        // The ring is drawn first and the thin line over it. The line's own fill is fully
        // transparent, which Blend skips, so the panel beneath stays visible.
        const PanelStyle style = Panel(14, 3, Scaled(base, 1.3f), Scaled(base, 0.7f));
        DrawPanel(canvas, r, style);
        // An inner line that keeps its distance from the edge.
        PanelStyle line = style;
        line.radius = 9;
        line.border = 1;
        line.borderColour = WithAlpha(kLight, 0.35f);
        line.top = line.bottom = Colour{};
        line.bevel = 0;
        DrawPanel(canvas, {r.x + 7, r.y + 7, r.w - 14, r.h - 14}, line);
    }
    else if (look == "fieldleft" || look == "fieldmiddle" || look == "fieldright")
        DrawField(canvas, r, look != "fieldleft", look != "fieldright", base);
    else if (look == "box")
        DrawField(canvas, r, false, false, base);
    else if (look == "mark")
    {
        DrawField(canvas, r, false, false, base);
        DrawLine(canvas, r.x + r.w * 0.25f, r.y + r.h * 0.52f, r.x + r.w * 0.43f, r.y + r.h * 0.72f, r.w * 0.14f,
                 kLight);
        DrawLine(canvas, r.x + r.w * 0.43f, r.y + r.h * 0.72f, r.x + r.w * 0.76f, r.y + r.h * 0.28f, r.w * 0.14f,
                 kLight);
    }
    else if (look == "htrack" || look == "vtrack")
        DrawTrack(canvas, r, look == "htrack", base);
    else if (look == "splitter")
    {
        FillRect(canvas, {r.x, r.y, r.w * 0.5f, r.h}, kEdge);
        // Painted second on purpose: with an odd width both halves touch the middle column, and
        // the dark half takes it.
        FillRect(canvas, {r.x + r.w * 0.5f, r.y, r.w * 0.5f, r.h}, kDeep);
    }
    else if (look == "lit")
    {
        canvas.Paint(r, [&](float, float py) {
            const float t = (py - r.y) / r.h;
            // The bar fills the middle 60 percent and the rest stays transparent. In a piece 10
            // rows high, rows 0, 1, 8 and 9 are empty, and the gradient is stretched over the six
            // between.
            const bool inset = t < 0.2f || t > 0.8f;
            return inset ? Colour{} : Mix(Scaled(base, 1.3f), Scaled(base, 0.75f), (t - 0.2f) / 0.6f);
        });
    }
    else if (look == "caret")
        FillRect(canvas, {r.x, r.y + 3, r.w, r.h - 6}, kLight);
    else if (look == "selection")
        FillRect(canvas, r, WithAlpha(base, 0.55f));
}

void DrawThreeState(Canvas& canvas, const SkinElement& element, const SkinPiece& piece, int32_t state, Colour base)
{
    const Rect r = RectOf(piece);
    const std::string& look = element.look;
    const Colour glyph = state == 1 ? FromArgb(0xFFFFFFFF) : kLight;
    if (look == "header")
    {
        // Square corners let neighbouring header cells meet without gaps.
        PanelStyle style = ButtonStyle(base, state, 0.0f);
        style.border = 1.0f;
        DrawPanel(canvas, r, style);
        return;
    }
    // The radius follows the height up to 9: a button 20 high gets 6, one 40 high gets 9.
    const float radius = look == "button" ? std::min(9.0f, r.h * 0.3f) : 3.0f;
    DrawPanel(canvas, r, ButtonStyle(base, state, radius));
    if (look == "left" || look == "right" || look == "up" || look == "down")
        DrawTriangleGlyph(canvas, r, look[0], glyph);
    else if (look == "drop")
        DrawTriangleGlyph(canvas, r, 'd', glyph);
    else if (look == "thumb")
    {
        // Three grip lines across the thumb's length.
        const bool horizontal = r.w >= r.h;
        // i = -1, 0, 1 puts the lines at the middle and 3 texels to either side, each running
        // across the thumb's longer axis.
        for (int32_t i = -1; i <= 1; ++i)
        {
            if (horizontal)
            {
                const float x = r.x + r.w * 0.5f + float(i) * 3.0f;
                DrawLine(canvas, x, r.y + r.h * 0.3f, x, r.y + r.h * 0.7f, 1.0f, glyph);
            }
            else
            {
                const float y = r.y + r.h * 0.5f + float(i) * 3.0f;
                DrawLine(canvas, r.x + r.w * 0.3f, y, r.x + r.w * 0.7f, y, 1.0f, glyph);
            }
        }
    }
}

void DrawNinePart(Canvas& canvas, const SkinElement& element, Colour base)
{
    // The frame is painted as one panel and only the map cuts it up, so borders and gradient run
    // on across the nine pieces. The radius stays below the corner size, so all the rounding falls
    // in the corner pieces.
    const float side = float(2 * element.width + element.height);
    const Rect block{float(element.x), float(element.y), side, side};
    const float corner = float(element.width);
    DrawPanel(canvas, block,
              element.look == "window"
                  ? Panel(corner * 0.7f, 2.0f, WithAlpha(Scaled(base, 1.15f), 0.96f), WithAlpha(Scaled(base, 0.75f), 0.97f))
                  : Panel(corner * 0.5f, 1.0f, WithAlpha(Scaled(base, 0.6f), 0.92f), WithAlpha(Scaled(base, 0.5f), 0.92f),
                          0.0f));
}

// Used when the recipe gives no colour. The look is tested before the kind, so title bars and
// highlights get their own base and the remaining singles share one with the three-state pieces.
Colour DefaultBase(const SkinElement& element)
{
    if (element.look == "titlebar")
        return FromArgb(0xFFB8DCF0);
    if (element.look == "lit" || element.look == "selection")
        return FromArgb(0xFF4FB4E8);
    if (element.kind == SkinElementKind::NinePart)
        return FromArgb(0xFF1E323C);
    return FromArgb(0xFF2A4A5C);
}

uint32_t ToArgb(Colour c)
{
    // Adding 0.5 rounds to the nearest value instead of cutting off, so a channel that came from
    // FromArgb unchanged returns to the same byte.
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}
}  // namespace

// Stops at the first problem. The failing returns use the comma operator: `error` is assigned,
// then false is returned. `recipe` may be partly filled by then and should not be used.
bool ParseSkinRecipe(const std::string& text, SkinRecipe& recipe, std::string& error)
{
    recipe = SkinRecipe{};
    std::istringstream lines(text);
    std::string line;
    int32_t lineNumber = 0;
    bool sized = false;
    while (std::getline(lines, line))
    {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string word; words >> word;)
            tokens.push_back(word);
        // The empty test comes first because tokens[0] does not exist on a blank line. Leading
        // blanks are already gone, so an indented '#' starts a comment too.
        if (tokens.empty() || tokens[0][0] == '#')
            continue;
        if (tokens[0] == "atlas")
        {
            // The tests run left to right, so the range is checked only once both numbers are
            // parsed. Without an atlas line the defaults of SkinRecipe stand.
            if (tokens.size() != 3 || !ParseNumber(tokens[1], recipe.width) || !ParseNumber(tokens[2], recipe.height) ||
                recipe.width < 2 || recipe.height < 2 || recipe.width > 4096 || recipe.height > 4096)
                return error = At(lineNumber) + "\"atlas <width> <height>\" of 2 to 4096 pixels", false;
            if (sized || !recipe.elements.empty())
                return error = At(lineNumber) + "the atlas size comes once, before the pieces", false;
            sized = true;
            continue;
        }
        SkinElement element;
        element.line = lineNumber;
        if (tokens[0] == "single")
            element.kind = SkinElementKind::Single;
        else if (tokens[0] == "three")
            element.kind = SkinElementKind::ThreeState;
        else if (tokens[0] == "nine")
            element.kind = SkinElementKind::NinePart;
        else
            return error = At(lineNumber) + "unknown kind \"" + tokens[0] + "\"", false;
        if (tokens.size() != 7 && tokens.size() != 8)
            return error = At(lineNumber) + "\"" + tokens[0] + " <name> <x> <y> <w> <h> <look> [#AARRGGBB]\"", false;
        element.name = tokens[1];
        // Names go into the map as section headings, and SkinTextureMapText passes them on
        // unchecked.
        if (element.name.find_first_of(".=;[]\\") != std::string::npos)
            return error = At(lineNumber) + "piece name \"" + element.name + "\" holds a byte the map cannot use",
                   false;
        if (!ParseNumber(tokens[2], element.x) || !ParseNumber(tokens[3], element.y) ||
            !ParseNumber(tokens[4], element.width) || !ParseNumber(tokens[5], element.height))
            return error = At(lineNumber) + "positions and sizes are whole numbers of pixels", false;
        // For a nine-part element this covers corner and middle size, so none of its nine pieces
        // can be empty.
        if (element.width == 0 || element.height == 0)
            return error = At(lineNumber) + "a piece of \"" + element.name + "\" has no size", false;
        element.look = tokens[6];
        if (!LooksOf(element.kind).count(element.look))
            return error = At(lineNumber) + "no look \"" + element.look + "\" for " + tokens[0] + " pieces", false;
        // Zero is refused because a colour of 0 in SkinElement means "use the look's own";
        // #00000000 would otherwise be replaced by the default without notice.
        if (tokens.size() == 8 && (!ParseColour(tokens[7], element.colour) || element.colour == 0))
            return error = At(lineNumber) + "colour \"" + tokens[7] + "\" is not # and 8 hex digits", false;
        recipe.elements.push_back(element);
    }

    // The layout is checked on the expanded pieces once all lines are read, so a stacked state or
    // a frame corner is tested like any single piece.
    const std::vector<SkinPiece> pieces = SkinPieces(recipe);
    std::set<std::string> names;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        const SkinPiece& piece = pieces[i];
        // Only the right and bottom limits need a test, since ParseNumber lets no negative
        // position through.
        if (piece.x + piece.width > recipe.width || piece.y + piece.height > recipe.height)
            return error = At(piece.line) + "piece \"" + piece.name + "\" lies outside the " +
                           std::to_string(recipe.width) + " x " + std::to_string(recipe.height) + " atlas",
                   false;
        if (piece.x == 0 && piece.y == 0)
            return error = At(piece.line) + "piece \"" + piece.name +
                           "\" covers texel (0, 0), which stays transparent for pieces the map lacks",
                   false;
        // Compares full names, suffixes included: `single A_Over` clashes with the middle state of
        // `three A`.
        if (!names.insert(piece.name).second)
            return error = At(piece.line) + "piece \"" + piece.name + "\" is named twice", false;
        // Compares with earlier pieces only, which tests each pair once and reports the later
        // piece, with the line of the earlier one.
        for (size_t j = 0; j < i; ++j)
            if (Overlap(pieces[j], piece))
                return error = At(piece.line) + "piece \"" + piece.name + "\" overlaps \"" + pieces[j].name +
                               "\" (line " + std::to_string(pieces[j].line) + ")",
                       false;
    }
    return true;
}

std::vector<SkinPiece> SkinPieces(const SkinRecipe& recipe)
{
    std::vector<SkinPiece> pieces;
    for (const SkinElement& element : recipe.elements)
        AddPieces(element, pieces);
    return pieces;
}

std::vector<uint32_t> DrawSkinAtlas(const SkinRecipe& recipe)
{
    Canvas canvas(recipe.width, recipe.height);
    for (const SkinElement& element : recipe.elements)
    {
        const Colour base = element.colour ? FromArgb(element.colour) : DefaultBase(element);
        std::vector<SkinPiece> pieces;
        AddPieces(element, pieces);
        if (element.kind == SkinElementKind::NinePart)
        {
            // The same size that AddPieces arrives at from its offsets: corner + middle + corner.
            // If one changes, the other has to follow.
            const int32_t side = 2 * element.width + element.height;
            canvas.SetClip(element.x, element.y, side, side);
            DrawNinePart(canvas, element, base);
            continue;
        }
        for (size_t state = 0; state < pieces.size(); ++state)
        {
            const SkinPiece& piece = pieces[state];
            // Several looks draw past their piece on purpose, such as the title bar and the open
            // field ends. This clip keeps them out of their neighbours and must be set anew for
            // each state.
            canvas.SetClip(piece.x, piece.y, piece.width, piece.height);
            if (element.kind == SkinElementKind::Single)
                DrawSingle(canvas, element, piece, base);
            else
                DrawThreeState(canvas, element, piece, int32_t(state), base);
        }
    }
    std::vector<uint32_t> argb;
    argb.reserve(canvas.Texels().size());
    for (const Colour& c : canvas.Texels())
        argb.push_back(ToArgb(c));
    // Needs at least one texel, which the parser's minimum of 2 x 2 ensures. The parser also keeps
    // pieces off this texel; the assignment holds the rule for a recipe built in code.
    argb[0] = 0;  // pieces the map lacks sample it
    return argb;
}

std::string SkinTextureMapText(const SkinRecipe& recipe, const std::string& imageName)
{
    IniWriter ini;
    ini.Comment("The UI atlas: each piece's rectangle in its pixels. Written by the content builder from the\n"
                "skin recipe, which draws the image too: edit the recipe, not this map.");
    ini.Section("General");
    ini.Key("Imagefile", imageName);
    ini.Key("NativeHorzRes", recipe.width);
    ini.Key("NativeVertRes", recipe.height);
    for (const SkinPiece& piece : SkinPieces(recipe))
    {
        ini.BlankLine();
        ini.Section(piece.name);  // names were checked by the parser
        ini.Key("XPos", piece.x);
        ini.Key("YPos", piece.y);
        ini.Key("Width", piece.width);
        ini.Key("Height", piece.height);
    }
    return ini.Text();
}

namespace
{
bool ReadRecipe(const ContentSource& source, SkinRecipe& recipe, std::string& error)
{
    std::ifstream in(source.path, std::ios::binary);
    if (!in)
        return error = "cannot be read", false;
    // The extra parentheses around the first iterator matter: without them the line would declare
    // a function instead of a string.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseSkinRecipe(text, recipe, error);
}
}  // namespace

void RegisterSkinConverter(ContentBuilder& builder)
{
    ContentConverter converter;
    converter.sourceExtension = "skin";
    converter.type = ResourceType::Texture;
    // Neither lambda captures anything, so both stay valid after the converter is moved into the
    // builder and this function returns.
    converter.convert = [](const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error) {
        SkinRecipe recipe;
        if (!ReadRecipe(source, recipe, error))
            return false;
        if (!BuildTextureResource(recipe.width, recipe.height, DrawSkinAtlas(recipe), bytes))
            return error = "cannot be stored as a texture", false;
        return true;
    };
    // The map of the pieces, under the name the UI manager reads.
    converter.extras = [](const ContentSource& source, std::vector<ContentExtra>& extras, std::string& error) {
        SkinRecipe recipe;
        if (!ReadRecipe(source, recipe, error))
            return false;
        // Has to name the texture resource made from the same source, since the map finds its
        // image through it.
        const std::string text =
            SkinTextureMapText(recipe, source.folder + "." + source.subfolder + "." + source.name);
        // The map's name is fixed and does not depend on the source, so every skin source produces
        // an extra under this one name.
        extras.push_back({"Config", "Main", "UITextureMap", ResourceType::Ini, std::vector<uint8_t>(text.begin(), text.end())});
        return true;
    };
    builder.Register(std::move(converter));
}

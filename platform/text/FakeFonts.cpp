/*
 * Answers font requests by arithmetic instead of from font files. openFace looks the family up
 * among the constructor's names and the registered paths, then returns a face whose metrics and
 * glyph boxes follow from the cell height. The face copies the set of missing glyphs when it is
 * opened, so makeMissing affects only faces opened afterwards.
 */
#include "platform/text/FakeFonts.h"

#include <algorithm>
#include <filesystem>

namespace platform::text {

namespace {

class FakeFace final : public Face {
public:
    FakeFace(std::string family, int height, std::set<char32_t> missing)
        : family_(std::move(family)), missing_(std::move(missing)), height_(height) {
        // The ascent is what the descent leaves over, so the two add up to the height even when
        // the division rounds: 10 gives 2 and 8.
        metrics_.descent = height_ / 4;
        metrics_.ascent = height_ - metrics_.descent;
        metrics_.height = height_;
        metrics_.internalLeading = height_ / 8;
        metrics_.averageWidth = height_ / 2;
    }

    const std::string& family() const override { return family_; }
    const FaceMetrics& metrics() const override { return metrics_; }
    bool hasGlyph(char32_t codePoint) const override {
        return codePoint >= 0x20 && !missing_.count(codePoint);
    }
    std::optional<GlyphWidths> widths(char32_t codePoint) const override {
        if (!hasGlyph(codePoint))
            return std::nullopt;
        // With b at 0 the column loop in draw never runs, so a space leaves no ink.
        if (codePoint == U' ')
            return GlyphWidths{0, 0, height_ / 3};
        return GlyphWidths{1, height_ / 2, 1};
    }
    void draw(char32_t codePoint, CoverageBitmap target, int x, int y) const override {
        const auto box = widths(codePoint);
        if (!box || !target.pixels)
            return;
        // Both loops are clamped to the bitmap, so a box partly outside is cut off. At height 16
        // and position 0, 0 the box covers rows 2 to 11 and columns 1 to 8.
        for (int row = std::max(0, y + metrics_.internalLeading); row < std::min(target.height, y + metrics_.ascent); ++row)
            for (int column = std::max(0, x + box->a); column < std::min(target.width, x + box->a + box->b); ++column)
                target.pixels[row * target.pitch + column] = 255;
    }

private:
    std::string family_;
    std::set<char32_t> missing_;
    int height_;
    FaceMetrics metrics_;
};

std::string familyOfFile(const std::string& path) { return std::filesystem::path(path).stem().string(); }

} // namespace

FakeFontSystem::FakeFontSystem(std::vector<std::string> families) : families_(std::move(families)) {}

// The file need not exist, as only its name counts. A path registered twice is stored once, so a
// single unregisterFontFile removes it.
bool FakeFontSystem::registerFontFile(const std::string& path) {
    if (familyOfFile(path).empty())
        return false;
    if (std::find(registered_.begin(), registered_.end(), path) == registered_.end())
        registered_.push_back(path);
    return true;
}

bool FakeFontSystem::unregisterFontFile(const std::string& path) {
    const auto found = std::find(registered_.begin(), registered_.end(), path);
    if (found == registered_.end())
        return false;
    registered_.erase(found);
    return true;
}

std::unique_ptr<Face> FakeFontSystem::openFace(const FaceRequest& request) {
    requests_.push_back(request);
    // Names must match exactly, including case and blanks. If two registered paths share a file
    // name, the family stays known until both are unregistered.
    const bool known =
        std::find(families_.begin(), families_.end(), request.family) != families_.end() ||
        std::any_of(registered_.begin(), registered_.end(),
                    [&](const std::string& path) { return familyOfFile(path) == request.family; });
    if (!known || refusedCharsets_.count(request.charset) || request.height < 1 ||
        request.height > kMaxFaceHeight)
        return nullptr;
    return std::make_unique<FakeFace>(request.family, request.height, missing_);
}

} // namespace platform::text

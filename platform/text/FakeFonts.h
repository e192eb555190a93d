#pragma once
// A font system without font files, for tests of the code above it: every glyph is a solid box of
// sizes that follow from the cell height, so atlas sizes, packing and measuring can be computed
// by hand.
//
// For a cell height h: ascent = h - h / 4, descent = h / 4, internal leading = h / 8, external
// leading 0, average width h / 2. Every character from U+0020 up has a glyph except those made
// missing: a = 1, b = h / 2, c = 1 (the space: a = 0, b = 0, c = h / 3); the ink fills rows
// internal leading to ascent of the cell. Styles change nothing; every charset is covered unless
// refused.

#include "platform/text/Text.h"

#include <set>
#include <string>
#include <vector>

namespace platform::text {

class FakeFontSystem final : public FontSystem {
public:
    explicit FakeFontSystem(std::vector<std::string> families = {"Arial", "Courier New"});

    // A registered file adds the family named by its file name without folder and extension.
    bool registerFontFile(const std::string& path) override;
    bool unregisterFontFile(const std::string& path) override;
    std::unique_ptr<Face> openFace(const FaceRequest& request) override;

    void makeMissing(char32_t codePoint) { missing_.insert(codePoint); }
    void refuseCharset(int charset) { refusedCharsets_.insert(charset); }
    // Every request in order, also those that found no face.
    const std::vector<FaceRequest>& requests() const { return requests_; }

private:
    std::vector<std::string> families_;
    std::vector<std::string> registered_;
    std::set<char32_t> missing_;
    std::set<int> refusedCharsets_;
    std::vector<FaceRequest> requests_;
};

} // namespace platform::text

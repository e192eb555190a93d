// The font system over fontconfig and FreeType. Fontconfig here works on a private configuration
// that holds only the packaged families and the registered files, so a face resolves the same on
// every machine whatever else is installed.

#include "platform/text/Text.h"
#include "platform/text/FreeTypeFace.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <vector>

namespace platform::text {

namespace {

// The families the game ships with (Debian's fonts-liberation2 and fonts-dejavu-core).
constexpr std::string_view kPackagedFamilies[] = {
    "Liberation Sans", "Liberation Serif", "Liberation Mono",
    "DejaVu Sans",     "DejaVu Serif",     "DejaVu Sans Mono",
};

// One replacement: asked is compared through sameFamily, and packaged is the name that openFace
// then searches for.
struct FamilyStandIn {
    std::string_view asked;
    std::string_view packaged;
};

// Families the game's content names that only Windows has, each with the packaged family drawn
// in its place: the Liberation faces share their metrics; DejaVu comes from the same design line
// as Verdana.
constexpr FamilyStandIn kStandIns[] = {
    {"Arial", "Liberation Sans"},          {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"}, {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},     {"Courier", "Liberation Mono"},
    {"Verdana", "DejaVu Sans"},            {"Tahoma", "DejaVu Sans"},
    {"sans-serif", "DejaVu Sans"},         {"serif", "DejaVu Serif"},
    {"monospace", "DejaVu Sans Mono"},
};

// Family names compare as fontconfig and Windows compare them: without case or blanks.
bool sameFamily(std::string_view left, std::string_view right) {
    // Gives the next character that is not a blank, in lower case, and moves the position past it;
    // -1 marks the end of the text.
    auto next = [](std::string_view text, size_t& at) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        return at < text.size() ? std::tolower(static_cast<unsigned char>(text[at++])) : -1;
    };
    // Both names advance in step. "Courier New" equals "couriernew", while "Times" and "Times New
    // Roman" part where one yields -1 and the other 'n'. Two -1 results together mean that the
    // names are equal.
    size_t i = 0, j = 0;
    for (;;) {
        const int a = next(left, i), b = next(right, j);
        if (a != b)
            return false;
        if (a < 0)
            return true;
    }
}

std::string_view packagedFamilyFor(std::string_view family) {
    for (const FamilyStandIn& standIn : kStandIns)
        if (sameFamily(standIn.asked, family))
            return standIn.packaged;
    return family;
}

// The pointer is good only while the string lives. A temporary string will do for
// FcPatternAddString, because the pattern keeps its own copy.
const FcChar8* fcText(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); }

// The files of the packaged families as the system's fontconfig knows them.
std::vector<std::string> findPackagedFiles() {
    std::vector<std::string> files;
    // This configuration serves only to look up paths and is destroyed before returning; matching
    // uses the private one.
    FcConfig* system = FcInitLoadConfigAndFonts();
    if (!system) {
        std::fprintf(stderr, "platform/text: fontconfig could not read the system configuration\n");
        return files;
    }
    for (std::string_view family : kPackagedFamilies) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, fcText(std::string(family)));
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
        FcFontSet* found = FcFontList(system, pattern, objects);
        // If the count has not grown after the loop, the family has no file and is reported; the
        // search goes on with the others.
        const size_t before = files.size();
        for (int i = 0; found && i < found->nfont; ++i) {
            FcChar8* file = nullptr;
            // The text belongs to the pattern inside the font set, so it is copied into files
            // before the set is destroyed.
            if (FcPatternGetString(found->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                files.emplace_back(reinterpret_cast<const char*>(file));
        }
        if (files.size() == before)
            std::fprintf(stderr, "platform/text: the packaged font family '%.*s' is not installed\n",
                         int(family.size()), family.data());
        if (found)
            FcFontSetDestroy(found);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(system);
    // Sorting brings equal paths together for unique and makes the order independent of how
    // fontconfig lists the files.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

// Keeps two path lists and the configuration built from them. Registering adds to the live
// configuration, while unregistering builds it again from the lists, so a change to one side has
// to be made on the other as well.
class FontconfigFontSystem final : public FontSystem {
public:
    FontconfigFontSystem()
        : library_(std::make_shared<FreeTypeLibrary>()), packagedFiles_(findPackagedFiles()) {
        rebuildConfig();
    }
    // Faces still open are not affected: they hold the FreeType library and their own FT_Face, not
    // the configuration.
    ~FontconfigFontSystem() override { FcConfigDestroy(config_); }

    bool registerFontFile(const std::string& path) override {
        // Registering a path again succeeds without a second entry, so one unregisterFontFile
        // undoes any number of registrations.
        if (std::find(registeredFiles_.begin(), registeredFiles_.end(), path) != registeredFiles_.end())
            return true;
        if (!usableFontFile(path))
            return false;
        if (!FcConfigAppFontAddFile(config_, fcText(path))) {
            std::fprintf(stderr, "platform/text: fontconfig cannot use font file '%s'\n", path.c_str());
            return false;
        }
        // Stored only after fontconfig took the file, so a refused file is not tried again by
        // rebuildConfig.
        registeredFiles_.push_back(path);
        return true;
    }

    bool unregisterFontFile(const std::string& path) override {
        const auto found = std::find(registeredFiles_.begin(), registeredFiles_.end(), path);
        if (found == registeredFiles_.end())
            return false;
        // The path must leave the list first, because rebuildConfig adds back whatever the list
        // holds.
        registeredFiles_.erase(found);
        // Fontconfig forgets application fonts only all at once.
        rebuildConfig();
        return true;
    }

    std::unique_ptr<Face> openFace(const FaceRequest& request) override {
        if (request.height < 1 || request.height > kMaxFaceHeight) {
            std::fprintf(stderr, "platform/text: no face of '%s' at a cell height of %d pixels\n",
                         request.family.c_str(), request.height);
            return nullptr;
        }
        const std::string family(packagedFamilyFor(request.family));
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, fcText(family));
        FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // FcFontMatch expects a pattern that has been through both substitutions, the
        // configuration's first and then the defaults for whatever is still unset.
        FcConfigSubstitute(config_, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config_, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match)
            return nullptr;

        std::unique_ptr<FreeTypeFace> face;
        // The match has to live until sourceOf has read the family and the path from it; the
        // FaceSource then carries on without it.
        if (auto source = sourceOf(match, family, request))
            face = FreeTypeFace::open(library_, *source, request);
        FcPatternDestroy(match);
        // The charset can be checked only on an open face, since the answer comes from the font's
        // own tables or glyphs. A face that fails is closed here.
        if (face && !face->coversCharset(request.charset))
            return nullptr;
        return face;
    }

private:
    // Fontconfig takes any file it can scan; FreeType says whether the game can draw with it.
    bool usableFontFile(const std::string& path) const {
        FT_Face face = nullptr;
        if (!library_->handle())
            return false;
        if (FT_New_Face(library_->handle(), path.c_str(), 0, &face) != 0) {
            std::fprintf(stderr, "platform/text: '%s' is missing or not a font file\n", path.c_str());
            return false;
        }
        // The macro reads the face's flags, so the result is taken before FT_Done_Face frees the
        // face.
        const bool scalable = FT_IS_SCALABLE(face) && face->units_per_EM > 0;
        FT_Done_Face(face);
        if (!scalable)
            std::fprintf(stderr, "platform/text: font file '%s' has no scalable outlines\n", path.c_str());
        return scalable;
    }

    // Fontconfig always answers with its closest font; only one of the asked family will do.
    static std::optional<FaceSource> sourceOf(FcPattern* match, const std::string& family,
                                              const FaceRequest& request) {
        FaceSource source;
        FcChar8* name = nullptr;
        // A font may carry several family names, for example in different languages, so each is
        // tried until one equals the asked family. If none does, source.family stays empty and the
        // match is rejected below.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            if (sameFamily(reinterpret_cast<const char*>(name), family)) {
                source.family = reinterpret_cast<const char*>(name);
                break;
            }
        FcChar8* file = nullptr;
        if (source.family.empty() || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch)
            return std::nullopt;
        source.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &source.index);
        // These values stand if the pattern names no weight or slant, so such a font counts as
        // regular and upright.
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        // Bold is imitated only when the font found is lighter than demibold: a regular face is
        // thickened, a demibold one is used as it is. Likewise an oblique face counts as slanted
        // and is not slanted a second time.
        source.emboldening = request.bold && weight < FC_WEIGHT_DEMIBOLD;
        source.slanting = request.italic && slant == FC_SLANT_ROMAN;
        return source;
    }

    // Starts from an empty configuration and adds the packaged files, then the registered ones. On
    // the constructor's call there is no old configuration to destroy.
    void rebuildConfig() {
        if (config_)
            FcConfigDestroy(config_);
        config_ = FcConfigCreate();
        for (const std::string& file : packagedFiles_)
            FcConfigAppFontAddFile(config_, fcText(file));
        for (const std::string& file : registeredFiles_)
            FcConfigAppFontAddFile(config_, fcText(file));
    }

    // Shared with each opened face, so FreeType stays up for faces that outlive this font system.
    std::shared_ptr<FreeTypeLibrary> library_;
    // Looked up once, in the constructor; rebuildConfig reuses the list without reading the system
    // configuration again.
    std::vector<std::string> packagedFiles_;
    std::vector<std::string> registeredFiles_;
    // Owned here, and null only until the constructor has run rebuildConfig.
    FcConfig* config_ = nullptr;
};

} // namespace

std::unique_ptr<FontSystem> createFontSystem() { return std::make_unique<FontconfigFontSystem>(); }

namespace {

// A static inside the function is created on first use, so the order in which source files
// initialise their globals does not matter.
std::unique_ptr<FontSystem>& currentFontSystem() {
    static std::unique_ptr<FontSystem> current;
    return current;
}

} // namespace

// Creates the real font system on the first call, unless replaceFontSystem has put another in
// place. The reference lasts only as long as that system, so it should not be kept across a
// replacement.
FontSystem& fontSystem() {
    std::unique_ptr<FontSystem>& current = currentFontSystem();
    if (!current)
        current = createFontSystem();
    return *current;
}

// Hands the previous system to the caller, who now owns it; it is null if none was in place.
// Passing null makes the next fontSystem call create a new one.
std::unique_ptr<FontSystem> replaceFontSystem(std::unique_ptr<FontSystem> system) {
    std::swap(currentFontSystem(), system);
    return system;
}

} // namespace platform::text

/*
 * Turns track sources into map files and tube meshes, and wall patterns into textures. A source's
 * text is parsed line by line into a MapSource, checked as a whole, and then used twice: WriteMaps
 * streams it out as a map with its variants beside it, and the package converters build the tube
 * mesh that those maps name. Both paths take positions from the same closed spline, so nodes,
 * start places, banners and walls agree on where a lap fraction t lies. Parsing resets the
 * MapSource, so the track model name and particle texts must be filled in after it and before
 * variants are derived. Failures come back as false with a message.
 */
#include "tools/MapWriter.h"
#include "tools/ParticleSources.h"
#include "tools/SourceLines.h"

#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/OvMapLoading.h"
#include "Engine/world/OvPathNode.h"
#include "Engine/world/OvSkyBox.h"
#include "game/race/CMap.h"
#include "game/race/CPickupFactory.h"
#include "game/race/CStartLocation.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// How far past the first node the start grid lies, in parts of the first stretch, front row first.
constexpr float kStartRowsAhead[3] = {0.55f, 0.4f, 0.25f};
constexpr float kStartLateral = 0.35f;  // of the radius, either side of the centre line

// Stops at the first value that cannot be read, with the earlier ones already stored, so after a
// false result the array may be half changed.
bool ReadFloats(std::istringstream& in, float* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (!(in >> values[i]))
            return false;
    return true;
}

// Reads into a local array first, so a short or malformed colour leaves `color` as it was.
bool ReadColor(std::istringstream& in, OvVector4& color)
{
    float v[4];
    if (!ReadFloats(in, v, 4))
        return false;
    color = {v[0], v[1], v[2], v[3]};
    return true;
}

std::string Trimmed(const std::string& text)
{
    // The carriage return counts as blank, so a line ended by "\r\n" leaves no stray character in
    // its last part.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// "<name> | <line> | ...": the name becomes a file name, so it may not leave the maps folder.
bool ReadVariant(std::istringstream& in, MapSource& s)
{
    std::string rest;
    std::getline(in, rest);
    MapSource::Variant variant;
    std::istringstream parts(rest);
    std::string part;
    // The first part is the name and the rest are lines; empty parts are dropped. "night | reverse
    // | | fog 0 ..." gives the name "night" and two lines. The lines are not checked here:
    // ParseMapSource tries them once the whole source is read.
    for (bool first = true; std::getline(parts, part, '|'); first = false)
    {
        part = Trimmed(part);
        if (first)
            variant.name = part;
        else if (!part.empty())
            variant.lines.push_back(part);
    }
    const std::string& name = variant.name;
    // Refusing a leading dot rules out "." and ".." as well as hidden files.
    if (name.empty() || name.starts_with('.') || name.find_first_of("/\\") != std::string::npos)
        return false;
    s.variants.push_back(std::move(variant));
    return true;
}

// The same closed line driven the other way round from the same first point; a checkpoint stays
// at its place on the line, so its node number counts from the other end.
// A lap fraction of the track as seen driving the other way round from the same first point.
float Mirrored(float t) { return t > 0.0f ? 1.0f - t : 0.0f; }

// The first point keeps its place so that the lap still starts there: P0 P1 P2 P3 becomes P0 P3 P2
// P1, with the radii turned the same way to stay paired with their points. A span swaps its ends
// as it is mirrored, so 0.2 to 0.3 becomes 0.7 to 0.8 and still runs forward.
void Reverse(MapSource& s)
{
    if (s.points.size() > 1)
        std::reverse(s.points.begin() + 1, s.points.end());
    std::vector<float>& radii = s.shape.pointRadii;
    if (radii.size() > 1)
        std::reverse(radii.begin() + 1, radii.end());
    // With 10 nodes, checkpoint 3 becomes (10 - 2) % 10 + 1 = 9, and checkpoint 1 stays 1 because
    // the remainder turns 10 into 0. The test on nodeCount keeps the remainder from dividing by
    // zero.
    if (s.nodeCount > 0)
        for (int32_t& k : s.checkpoints)
            k = (s.nodeCount - (k - 1)) % s.nodeCount + 1;
    // Everything placed along the lap stays where it stands on the tube.
    for (std::vector<TrackSpan>* spans : {&s.shape.forks, &s.shape.jumps})
        for (TrackSpan& span : *spans)
            span = {Mirrored(span.t1), Mirrored(span.t0)};
    for (TrackPickup& pickup : s.shape.pickups)
    {
        pickup.t = Mirrored(pickup.t);
        pickup.angle = -pickup.angle;  // the right wall is on the left now
    }
    for (TrackLight& light : s.extras.lights)
        light.t = Mirrored(light.t);
    for (TrackPortal& portal : s.extras.portals)
        portal.t = Mirrored(portal.t);
    for (MapBanner& banner : s.banners)
        banner.t = Mirrored(banner.t);
}

// Handles one line for both the track source and its variants. False refuses the line, because of
// an unreadable value, one out of range or an unknown key. Single settings overwrite what was
// there, which is how a variant replaces the track's own; keys such as "point" and "banner"
// append.
bool ParseLine(const std::string& key, std::istringstream& in, MapSource& s)
{
    if (key == "display")
    {
        // Takes the rest of the line, so the name may contain spaces; an empty name is accepted.
        std::getline(in >> std::ws, s.displayName);
        return true;
    }
    if (key == "ambient")
        return ReadColor(in, s.ambientColor);
    if (key == "fog")
    {
        int on = 0;
        if (!(in >> on))
            return false;
        // The four distances and the colour must follow even when fog is off.
        s.fogOn = on != 0;
        return ReadFloats(in, s.fog, 4) && ReadColor(in, s.fogColor);
    }
    // A near plane at zero or a far plane not beyond it would give no usable projection.
    if (key == "planes")
        return (in >> s.nearPlane >> s.farPlane) && s.nearPlane > 0.0f && s.farPlane > s.nearPlane;
    if (key == "screen")
        return ReadFloats(in, s.screenValues, 3);
    if (key == "lights")
    {
        int on = 0;
        if (!(in >> on))
            return false;
        s.allLights = on != 0;
        return true;
    }
    if (key == "distances")
        return ReadFloats(in, s.renderDistances, 2);
    if (key == "sky")
        return static_cast<bool>(in >> s.skyModel >> s.skyRenderType) && (s.skyRenderType == 0 || s.skyRenderType == 1);
    if (key == "point")
    {
        float v[3];
        if (!ReadFloats(in, v, 3))
            return false;
        s.points.push_back({v[0], v[1], v[2]});
        float radius = 0.0f;
        // With no fourth value the radius stays 0, which marks a point without a radius of its
        // own. It is stored all the same, so that pointRadii matches `points` index for index. A
        // radius that is given must be positive.
        if (in >> radius && radius <= 0.0f)
            return false;
        s.shape.pointRadii.push_back(radius);
        return true;
    }
    if (key == "radius")
        return (in >> s.radius) && s.radius > 0.0f;
    if (key == "nodes")
        return (in >> s.nodeCount) && s.nodeCount >= 2 && s.nodeCount <= 10000;
    // Six is the limit because StartFrame places two crafts in each of the three rows of
    // kStartRowsAhead; a seventh would read past that table.
    if (key == "starts")
        return (in >> s.startCount) && s.startCount >= 0 && s.startCount <= 6;
    // Fewer than three sides enclose no space. The upper bounds here and for "rings" do not ensure
    // that the mesh fits: BuildTubeMesh tests the two together.
    if (key == "sides")
        return (in >> s.sides) && s.sides >= 3 && s.sides <= 64;
    if (key == "rings")
        return (in >> s.rings) && s.rings >= 3 && s.rings <= 4096;
    if (key == "material")
        return static_cast<bool>(in >> s.material);
    if (key == "picture")
        return static_cast<bool>(in >> s.picture);
    if (key == "loading")
        return static_cast<bool>(in >> s.loadingPicture);
    if (key == "variant")
        return ReadVariant(in, s);
    if (key == "particles")
    {
        MapParticleSystem system;
        // Only the placement and the name are read here; the system's `text` stays empty at this
        // point.
        if (!(in >> system.t >> system.across >> system.up >> system.name) || system.t < 0.0f || system.t > 1.0f)
            return false;
        s.particleSystems.push_back(system);
        return true;
    }
    if (key == "banner")
    {
        MapBanner banner;
        // `up` is a fraction of the radius, so staying below 1 either way keeps the rod's middle
        // inside the tube.
        if (!(in >> banner.t >> banner.up >> banner.sheet >> banner.rod) || banner.t < 0.0f || banner.t > 1.0f ||
            std::fabs(banner.up) >= 1.0f)
            return false;
        s.banners.push_back(banner);
        return true;
    }
    if (key == "nodeflag")
    {
        MapSource::NodeFlagRange range;
        // WriteMapStream knows just flags 1 and 3. The end of the range is not compared with the
        // node count, since "nodes" may stand further down; numbers beyond the last node simply
        // match nothing.
        if (!(in >> range.first >> range.last >> range.flag) || range.first < 1 || range.last < range.first ||
            (range.flag != 1 && range.flag != 3))
            return false;
        s.nodeFlags.push_back(range);
        return true;
    }
    if (key == "pulse")
    {
        std::pair<int32_t, float> pulse;
        if (!(in >> pulse.first >> pulse.second) || pulse.first < 1)
            return false;
        s.nodePulses.push_back(pulse);
        return true;
    }
    if (key == "checkpoint")
    {
        int32_t k = 0;
        if (!(in >> k) || k < 1)
            return false;
        s.checkpoints.push_back(k);
        return true;
    }
    // `known` tells a key that was recognised but had bad values from one that belongs elsewhere.
    // In the first case the failure is final; in the second the key goes on to ParseTrackShape.
    bool known = false;
    const bool read = ParseTrackExtra(key, in, s.extras, known);
    if (known)
        return read;
    return ParseTrackShape(key, in, s.shape, known);
}

// The four control points around segment `segment` of the closed line.
void SegmentPoints(const MapSource& s, float t, OvVector3 p[4], float& f)
{
    const int32_t n = static_cast<int32_t>(s.points.size());
    // Taking away the floor wraps t around the lap, so 1 is the first point again and -0.25 is
    // 0.75. With 4 points, t = 0.625 gives u = 2.5: segment 2, f = 0.5, and control points 1, 2, 3
    // and 0.
    float u = (t - std::floor(t)) * static_cast<float>(n);
    // A tiny negative t can round to exactly 1 after wrapping, which would name a segment past the
    // end. The minimum turns that into the last segment with f = 1, the same place on the line.
    int32_t segment = std::min(static_cast<int32_t>(u), n - 1);
    f = u - static_cast<float>(segment);
    // Adding n keeps the index from going negative: segment 0 of 4 takes its first control point
    // from (0 - 1 + 4) % 4 = 3.
    for (int32_t i = 0; i < 4; ++i)
        p[i] = s.points[static_cast<size_t>((segment - 1 + i + n) % n)];
}

// Indices count from 1 and go in pairs, odd ones to the left and even ones to the right: index 3
// is row 1, left. With 20 nodes that row lies at t = 0.4 / 20 = 0.02. The node count must not be
// zero, which ParseMapSource sees to.
OvMatrix StartFrame(const MapSource& s, int32_t index)
{
    const int32_t row = (index - 1) / 2;
    const float side = (index - 1) % 2 == 0 ? -1.0f : 1.0f;
    const float t = kStartRowsAhead[row] / static_cast<float>(s.nodeCount);
    OvMatrix frame = CentreLineFrame(s, t);
    // Row 0 is the frame's right axis; at a radius of 10 a craft stands 3.5 units from the centre
    // line.
    frame.SetTranslation(frame.Translation() + frame.Row(0) * (side * kStartLateral * TubeRadiusAt(s, t)));
    return frame;
}

// The banners' rods and sheets, in a group that collides with nothing: the crafts fly through the
// sheet, which hangs from the rod it touches (that needs no collision).
void WriteBanners(const MapSource& s, OvFileStream& out)
{
    constexpr uint16_t kDecorationGroup = 14;
    for (const MapBanner& banner : s.banners)
    {
        // Rod and sheet get the same matrix, so how the sheet hangs below the rod depends on the
        // two models. With radius 10, an `up` of 0.5 lifts both by 5 units along the frame's own
        // up axis, not the world's.
        OvMatrix frame = CentreLineFrame(s, banner.t);
        frame.SetTranslation(frame.Translation() + frame.Row(1) * (banner.up * TubeRadiusAt(s, banner.t)));
        OvActor rod, sheet;
        rod.modelName = banner.rod.c_str();
        rod.name = "BannerRod";
        rod.physicModel.physicsType = OvPhysicModel::kStaticBox;
        sheet.modelName = banner.sheet.c_str();
        sheet.name = "Banner";
        sheet.physicModel.physicsType = OvPhysicModel::kCloth;
        sheet.physicModel.startAsleep = 0;  // it must settle on the rod, not stay flat
        for (OvActor* actor : {&rod, &sheet})
        {
            actor->physicModel.group = kDecorationGroup;
            actor->SetLocalMatrix(frame);
            out.WriteInt32(ActorKind::kPlain);
            actor->Serialize(out);
        }
    }
}

// Every pickup kind has its reader in the game.
bool GameMakesPickup(int32_t kind) { return CPickupFactory::IsPickup(kind); }

// The order of the writes is the file format: version, header, sky box, then the actors, each
// after the number of its kind. A reader must take them in the same order, so moving or adding a
// write here changes the format.
void WriteMapStream(const MapSource& s, OvFileStream& out)
{
    CMap map;
    CMapHeader& h = map.header;
    h.displayName = s.displayName.c_str();
    h.text3 = s.picture.c_str();
    h.text4 = s.loadingPicture.c_str();
    h.ambientColor = s.ambientColor;
    h.fogOn = s.fogOn ? 1 : 0;
    h.fogStart = s.fog[0], h.fogEnd = s.fog[1], h.fogMinimum = s.fog[2], h.fogMaximum = s.fog[3];
    h.fogColor = s.fogColor;
    h.nearPlane = s.nearPlane, h.farPlane = s.farPlane;
    std::copy(s.screenValues, s.screenValues + 3, h.screenValues);
    map.allLights = s.allLights ? 1 : 0;
    map.renderDistance1 = s.renderDistances[0], map.renderDistance2 = s.renderDistances[1];

    out.WriteInt32(OvMapLoading::kWorldVersion);
    map.OnSaveHeader(out);
    OvSkyBox sky;
    sky.modelName = s.skyModel.c_str();
    sky.renderType = s.skyRenderType;
    sky.Serialize(out);

    // An empty model name gives a map with no track actor. Parsing leaves the name empty, and
    // WriteMaps sets it afterwards.
    if (!s.trackModel.empty())
    {
        // The tube: drawn, and a static triangle mesh for the crafts to fly inside.
        OvActor track;
        track.modelName = s.trackModel.c_str();
        track.name = "Track";
        track.physicModel.physicsType = OvPhysicModel::kStaticMesh;
        BakeTrackLightMap(s, track.lightMap);
        out.WriteInt32(ActorKind::kPlain);
        track.Serialize(out);
    }
    // Counts from 1 in the order PlanPathNodes returns the nodes; "nodeflag" and "pulse" numbers
    // refer to this count.
    int32_t nodeNumber = 0;
    for (const PlannedNode& planned : PlanPathNodes(s))
    {
        OvPathNode node;
        ++nodeNumber;
        node.pathId = planned.pathId;
        node.nodeFlag4 = planned.checkpoint ? 1 : 0;
        // Ranges may overlap, and a node covered by both kinds gets both flags.
        for (const MapSource::NodeFlagRange& range : s.nodeFlags)
            if (nodeNumber >= range.first && nodeNumber <= range.last)
                (range.flag == 1 ? node.nodeFlag1 : node.nodeFlag3) = 1;
        // When two pulses name the same node, the later line wins.
        for (const auto& [k, value] : s.nodePulses)
            if (k == nodeNumber)
                node.nodeValue1 = value;
        node.linkKind = planned.linkKind;
        node.branchIdA = planned.branchIdA;
        node.branchIdB = planned.branchIdB;
        node.SetLocalMatrix(planned.frame);
        out.WriteInt32(ActorKind::kPathNode);
        node.Serialize(out);
    }
    for (int32_t i = 1; i <= s.startCount; ++i)
    {
        CStartLocation location;
        location.startIndex = i;
        location.SetLocalMatrix(StartFrame(s, i));
        out.WriteInt32(ActorKind::kStartLocation);
        location.Serialize(out);
    }
    WriteTrackExtras(s, out);
    WriteMapParticleSystems(s, out);
    WriteBanners(s, out);
    // Last: a loader without the pickup classes (a tool, a test of the track alone) stops at the
    // first pickup and so misses nothing else.
    WriteTrackPickups(s, out, &GameMakesPickup);
}

}  // namespace

// Checks that need more than one line come after the reading, because keys may stand in any order.
// On failure `source` keeps whatever was read up to then and should not be used.
bool ParseMapSource(const std::string& text, MapSource& source, std::string& error)
{
    source = MapSource();
    if (!ReadKeyLines(text, error, [&](const std::string& key, std::istringstream& in) { return ParseLine(key, in, source); }))
        return false;
    // The spline wraps its control points round, and two points would only run to and fro on one
    // stretch.
    if (source.points.size() < 3)
        return error = "a closed centre line needs three points or more", false;
    if (source.nodeCount < 2)
        return error = "\"nodes\" must give two path nodes or more", false;
    // The spline passes through its control points, so at t = 0 this is the first "point" line
    // itself.
    const OvVector3 first = CentreLinePoint(source, 0.0f);
    if (OvLength(first) < 0.01f)
        return error = "the first path node may not lie at the origin, where loading drops it", false;
    if (!CheckTrackShape(source.shape, error))
        return false;
    // Each variant is applied once as a trial and the result thrown away. A bad variant line
    // therefore refuses the whole source, for the mesh converter as well as for WriteMaps.
    MapSource variant;
    for (const MapSource::Variant& v : source.variants)
        if (!ApplyMapVariant(source, v, variant, error))
            return error = "variant \"" + v.name + "\": " + error, false;
    return true;
}

// Lines take effect in the order written. On failure `result` keeps the changes of the lines
// before the refused one.
bool ApplyMapVariant(const MapSource& track, const MapSource::Variant& variant, MapSource& result, std::string& error)
{
    static const char* const kVariantKeys[] = {"display", "ambient",   "fog", "planes",  "screen",
                                               "lights",  "distances", "sky", "picture", "loading"};
    // Copies everything, including the track model name and the particle texts, so these must be
    // set on `track` beforehand. `result` must be a different object from `track`: clearing its
    // variants would otherwise destroy the variant being read.
    result = track;
    result.variants.clear();
    for (const std::string& line : variant.lines)
    {
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (key == "reverse")
        {
            Reverse(result);
            continue;
        }
        // Keys that change the tube, such as "point", "radius" or "sides", are not in the list,
        // because a variant draws the track's mesh and is not given one of its own.
        const bool allowed = std::find_if(std::begin(kVariantKeys), std::end(kVariantKeys),
                                          [&](const char* k) { return key == k; }) != std::end(kVariantKeys);
        // The list is tested first, so a key outside it never reaches ParseLine and cannot append
        // to the copy.
        if (!allowed || !ParseLine(key, in, result))
            return error = "cannot apply \"" + line + "\"", false;
    }
    return true;
}

// Each pair of neighbouring points gets an equal share of t whatever its length, so equal steps of
// t cover more ground where the points lie further apart. At f = 0 the formula gives p[1], at f =
// 1 it gives p[2]; for evenly spaced values 0, 10, 20, 30 and f = 0.5 it gives 15.
OvVector3 CentreLinePoint(const MapSource& s, float t)
{
    OvVector3 p[4];
    float f = 0.0f;
    SegmentPoints(s, t, p, f);
    const float f2 = f * f, f3 = f2 * f;
    return (p[1] * 2.0f + (p[2] - p[0]) * f + (p[0] * 2.0f - p[1] * 5.0f + p[2] * 4.0f - p[3]) * f2 +
            (p[1] * 3.0f - p[0] - p[2] * 3.0f + p[3]) * f3) *
           0.5f;
}

// The derivative of CentreLinePoint's polynomial by f, so the two must be changed together. It is
// (p[2] - p[0]) / 2 at the start of a segment and (p[3] - p[1]) / 2 at its end, which is the next
// segment's start value, so the direction has no jump at a control point.
OvVector3 CentreLineTangent(const MapSource& s, float t)
{
    OvVector3 p[4];
    float f = 0.0f;
    SegmentPoints(s, t, p, f);
    const OvVector3 d = ((p[2] - p[0]) + (p[0] * 2.0f - p[1] * 5.0f + p[2] * 4.0f - p[3]) * (2.0f * f) +
                         (p[1] * 3.0f - p[0] - p[2] * 3.0f + p[3]) * (3.0f * f * f)) *
                        0.5f;
    return OvNormalize(d);
}

OvMatrix CentreLineFrame(const MapSource& s, float t)
{
    const OvVector3 forward = CentreLineTangent(s, t);
    OvVector3 up{0.0f, 1.0f, 0.0f};
    // Within about 8 degrees of vertical the cross product below would be close to zero and its
    // direction unreliable, so the z axis stands in for up. The frame may turn about the line
    // where this choice switches.
    if (std::fabs(OvDot(up, forward)) > 0.99f)
        up = {0.0f, 0.0f, 1.0f};
    const OvVector3 right = OvNormalize(OvCross(up, forward));
    // `forward` and `right` are square to each other and of unit length, so their product needs no
    // normalising.
    up = OvCross(forward, right);
    OvMatrix frame;
    frame.SetRow(0, right);
    frame.SetRow(1, up);
    frame.SetRow(2, forward);
    frame.SetTranslation(CentreLinePoint(s, t));
    return frame;
}

bool WriteMapFile(const MapSource& source, const fs::path& path, std::string& error)
{
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system. Until that rename an earlier map at `path` remains whole.
    const fs::path temporary = path.string() + ".tmp";
    OvFileStream out;
    if (!out.OpenWrite(temporary.string().c_str()))
        return error = "cannot create " + temporary.string(), false;
    WriteMapStream(source, out);
    // The flush result decides whether the file may replace the old one; the stream is closed
    // before the rename.
    const bool written = out.Flush();
    out.Close();
    std::error_code renameError;
    if (written)
        fs::rename(temporary, path, renameError);
    if (!written || renameError)
    {
        // The error code is passed only to keep the removal from throwing; the result was already
        // decided above.
        fs::remove(temporary, renameError);
        return error = "cannot write " + path.string(), false;
    }
    return true;
}

namespace {

// An empty file counts as read and gives an empty text, which the track parser then refuses for
// its missing points.
bool ReadText(const fs::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

}  // namespace

bool WriteMaps(const fs::path& contentDirectory, const fs::path& outputDirectory, std::ostream& log)
{
    std::error_code error;
    fs::create_directories(outputDirectory, error);
    if (error)
        return log << outputDirectory.string() << ": " << error.message() << "\n", false;
    const fs::path maps = contentDirectory / "Maps";
    // Remembers a failure while the loops go on, so one bad source does not keep the others from
    // being written.
    bool sound = true;
    if (!fs::is_directory(maps, error))
        return true;  // no maps to write
    for (const fs::directory_entry& folder : fs::directory_iterator(maps, error))
    {
        if (!folder.is_directory() || folder.path().filename().string().starts_with('.'))
            continue;
        for (const fs::directory_entry& file : fs::directory_iterator(folder.path(), error))
        {
            const fs::path& path = file.path();
            if (path.extension() != ".track" || path.filename().string().starts_with('.'))
                continue;
            std::string text, problem;
            MapSource source;
            const bool parsed = ReadText(path, text) && ParseMapSource(text, source, problem);
            // Must follow the parse, which starts by resetting `source`.
            source.trackModel = TrackModelName(path);
            // Comes before the variants are made, so that their copies carry the particle texts
            // too.
            if (parsed && !ReadMapParticleSources(contentDirectory, source, problem))
            {
                log << path.string() << ": " << problem << "\n";
                sound = false;
                continue;
            }
            if (!parsed || !WriteMapFile(source, outputDirectory / (path.stem().string() + ".map"), problem))
            {
                // `problem` is still empty when the file could not be opened, since ReadText sets
                // no message.
                log << path.string() << ": " << (problem.empty() ? "cannot be read" : problem) << "\n";
                sound = false;
                continue;
            }
            // The variants share the track's tube mesh.
            for (const MapSource::Variant& variant : source.variants)
            {
                // Reached only when the track's own map was written. A failing variant is logged
                // and the next one is still tried.
                MapSource written;
                if (!ApplyMapVariant(source, variant, written, problem) ||
                    !WriteMapFile(written, outputDirectory / (variant.name + ".map"), problem))
                {
                    log << path.string() << ": variant \"" << variant.name << "\": " << problem << "\n";
                    sound = false;
                }
            }
        }
    }
    return sound && !error;
}

// A source at content/Maps/City/Loop.track gives "Maps.City.Loop". Just the last folder and the
// file's stem count, so the path in front of them may differ.
std::string TrackModelName(const fs::path& sourcePath)
{
    return "Maps." + sourcePath.parent_path().filename().string() + "." + sourcePath.stem().string();
}

bool BuildTubeMesh(const MapSource& s, OvMeshData& mesh, std::string& error)
{
    mesh.Clear();
    const int32_t sides = s.sides;
    // 50 path nodes give 200 rings when the source names no number.
    const int32_t rings = s.rings > 0 ? s.rings : 4 * s.nodeCount;
    const int32_t columns = sides + 1;  // the seam repeats its column for the texture's wrap
    // Tested before anything is built, in 64 bits so that the products cannot overflow. 16 sides
    // and 200 rings need 201 * 17 = 3417 vertices and 6400 faces. Fork walls are not counted here;
    // AddForkWalls reports its own failure.
    if (static_cast<int64_t>(rings + 1) * columns > kMeshVertexLimit || 2LL * rings * sides > kMeshFaceLimit)
        return error = "the tube needs more vertices or faces than one mesh holds; lower \"sides\" or \"rings\"", false;
    // Uses the default radius even where points set their own, so the texture's scale along the
    // track does not change with the tube's width.
    const float circumference = 2.0f * 3.14159265f * s.radius;
    float travelled = 0.0f;
    OvVector3 previousCentre = CentreLinePoint(s, 0.0f);
    // The last ring lies where the first does but is stored again, because its texture coordinates
    // have run on to the end of the lap.
    for (int32_t i = 0; i <= rings; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(rings);
        const OvMatrix frame = CentreLineFrame(s, t);
        // Sums the real length instead of using t, so the texture is not stretched where control
        // points lie far apart. With radius 10 the circumference is about 62.8, so after 314 units
        // v is about 5.
        travelled += OvDistance(frame.Translation(), previousCentre);
        previousCentre = frame.Translation();
        for (int32_t j = 0; j < columns; ++j)
        {
            // Column 0 lies on the right, a quarter round is the roof and three quarters the
            // floor. WallPatternPixels relies on this for its glow lines.
            const float angle = 2.0f * 3.14159265f * static_cast<float>(j) / static_cast<float>(sides);
            const OvVector3 outward = frame.Row(0) * std::cos(angle) + frame.Row(1) * std::sin(angle);
            const OvVector3 p = frame.Translation() + outward * TubeRadiusAt(s, t);
            OvMeshVertex v{};
            v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
            v.normal[0] = -outward.x, v.normal[1] = -outward.y, v.normal[2] = -outward.z;
            v.uv0[0] = static_cast<float>(j) / static_cast<float>(sides);
            v.uv0[1] = travelled / circumference;
            v.uv1[0] = v.uv0[0];
            v.uv1[1] = t;
            mesh.vertices.push_back(v);
        }
    }
    // The gap is tested at the middle of the strip between two rings: with 200 rings, strip 10 is
    // tested at 10.5 / 200 = 0.0525. The answer is the same for each side, so a strip is left out
    // whole; its vertices stay in the mesh unused.
    for (int32_t i = 0; i < rings; ++i)
        for (int32_t j = 0; j < sides && !InJumpGap(s, (static_cast<float>(i) + 0.5f) / static_cast<float>(rings)); ++j)
        {
            // Clockwise seen from inside the tube.
            const auto corner = [&](int32_t ring, int32_t column) { return static_cast<uint16_t>(ring * columns + column); };
            // Two triangles share the quad's diagonal. With 17 columns, strip 1 and side 2 give
            // 19, 36, 20 and 20, 36, 37. The indices have 16 bits, so the vertex count must stay
            // within their range.
            const uint16_t face[6] = {corner(i, j), corner(i + 1, j), corner(i, j + 1),
                                      corner(i, j + 1), corner(i + 1, j), corner(i + 1, j + 1)};
            mesh.indices.insert(mesh.indices.end(), face, face + 6);
            mesh.faceAttributes.push_back(0);
            mesh.faceAttributes.push_back(0);
        }
    // The walls have to be added before the tangents, the attribute table and the bounds are
    // computed, as those work over the finished vertices and faces.
    if (!AddForkWalls(s, rings, mesh))
        return error = "the fork's walls need more vertices or faces than one mesh holds; lower \"rings\"", false;
    if (!ComputeMeshTangents(mesh.vertices, mesh.indices) || !BuildAttributeTable(mesh))
        return error = "the tube's faces do not make a mesh", false;
    for (int32_t preset = 0; preset < kMeshPresetCount; ++preset)
        mesh.presetNames[preset][0] = s.material.c_str();
    mesh.bounds = ComputeMeshBounds(mesh.vertices);
    return true;
}

bool ConvertTrackMesh(const fs::path& sourcePath, std::vector<uint8_t>& bytes, std::string& error)
{
    std::string text;
    MapSource source;
    OvMeshData mesh;
    if (!ReadText(sourcePath, text))
        return error = "cannot be read", false;
    if (!ParseMapSource(text, source, error) || !BuildTubeMesh(source, mesh, error))
        return false;
    // The mesh record can only be written to a file stream, so it goes through a scratch file and
    // is read back. The process number in the name keeps builds running at the same time apart.
    const fs::path scratch =
        fs::temp_directory_path() / ("korv-tube-" + std::to_string(::getpid()) + "-" + sourcePath.stem().string() + ".mesh");
    OvFileStream out;
    if (!out.OpenWrite(scratch.string().c_str()))
        return error = "cannot write the scratch file " + scratch.string(), false;
    const bool written = WriteMeshRecord(out, mesh) && out.Flush();
    out.Close();
    std::string record;
    // Reading back is skipped when writing failed, and the scratch file is removed in both cases.
    const bool read = written && ReadText(scratch, record);
    std::error_code removeError;
    fs::remove(scratch, removeError);
    if (!read)
        return error = "the tube mesh cannot be written", false;
    bytes.assign(record.begin(), record.end());
    return true;
}

#include "Engine/render/OvDds.h"
#include "Engine/render/OvTexture.h"
#include "tools/ContentBuilder.h"
#include "tools/TrackTextures.h"

bool ParseWallPattern(const std::string& text, WallPattern& pattern, std::string& error)
{
    // Starts from the defaults, so a key left out of the source keeps its default value.
    pattern = WallPattern();
    return ReadKeyLines(text, error, [&](const std::string& key, std::istringstream& in) {
        // A power of two shares no bit with the number below it: 256 & 255 is 0, while 300 & 299
        // is not.
        if (key == "size")
            return (in >> pattern.size) && pattern.size >= 4 && pattern.size <= 1024 &&
                   (pattern.size & (pattern.size - 1)) == 0;
        // Compares with the size known so far, which is 256 until a "size" line is read, so "size"
        // belongs above "panels".
        if (key == "panels")
            return (in >> pattern.panelsAround >> pattern.panelsAlong) && pattern.panelsAround >= 1 &&
                   pattern.panelsAlong >= 1 && pattern.panelsAround <= pattern.size && pattern.panelsAlong <= pattern.size;
        if (key == "base" || key == "seam" || key == "glow")
        {
            float* colour = key == "base" ? pattern.base : key == "seam" ? pattern.seam : pattern.glow;
            return ReadFloats(in, colour, 3) && std::all_of(colour, colour + 3, [](float c) { return c >= 0.0f && c <= 1.0f; });
        }
        return false;
    });
}

std::vector<uint8_t> WallPatternPixels(const WallPattern& p)
{
    const int32_t n = p.size;
    std::vector<uint8_t> pixels(size_t(n) * size_t(n) * 4);
    // The maximum keeps the remainders below from dividing by zero. A count that does not divide
    // the size leaves a narrow extra panel at the edge: 256 / 7 gives panels 36 wide and 4 columns
    // over.
    const int32_t panelWidth = std::max(1, n / p.panelsAround), panelHeight = std::max(1, n / p.panelsAlong);
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x)
        {
            const int32_t px = x % panelWidth, py = y % panelHeight;
            // Each panel a little lighter or darker than the next, so the wall shows its speed.
            const uint32_t hash = uint32_t(x / panelWidth) * 73856093u ^ uint32_t(y / panelHeight) * 19349663u;
            // The remainder runs from 0 to 96, so the shade lies between 0.85 and 1.15. It depends
            // on the panel's position alone, so the same source gives the same picture each time.
            const float shade = 0.85f + 0.3f * float(hash % 97u) / 96.0f;
            // Drawn on the left and top edges only, since the next panel's seam closes the other
            // two. A panel of 32 by 64 pixels gets 2 columns and 4 rows.
            const bool seam = px < std::max(1, panelWidth / 16) || py < std::max(1, panelHeight / 16);
            // A glow line runs along the floor and the roof, at a quarter and three quarters round.
            const int32_t fromGlow = std::min(std::abs(x - n / 4), std::abs(x - 3 * n / 4));
            const bool glow = fromGlow < std::max(1, n / 64);
            float rgb[3];
            // Glow goes over seam, and seam over the panel colour. Only the panel colour is
            // shaded, and it is capped at 1 so that the conversion to a byte cannot overflow.
            for (int c = 0; c < 3; ++c)
                rgb[c] = glow ? p.glow[c] : seam ? p.seam[c] : std::min(1.0f, p.base[c] * shade);
            uint8_t* out = &pixels[(size_t(y) * size_t(n) + size_t(x)) * 4];
            out[0] = uint8_t(rgb[2] * 255.0f + 0.5f), out[1] = uint8_t(rgb[1] * 255.0f + 0.5f);
            out[2] = uint8_t(rgb[0] * 255.0f + 0.5f), out[3] = 255;
        }
    return pixels;
}

namespace {

bool ConvertWallPattern(const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error)
{
    std::string text;
    WallPattern pattern;
    if (!ReadText(source.path, text))
        return error = "cannot be read", false;
    if (!ParseWallPattern(text, pattern, error))
        return false;
    OvDdsImage image;
    image.format = platform::gpu::Format::A8R8G8B8;
    image.width = image.height = pattern.size;
    image.levels = platform::gpu::FullMipCount(pattern.size, pattern.size);
    image.levelData.push_back(WallPatternPixels(pattern));
    // Each level is made from the one before it, so the levels must be added in order. This has to
    // happen before the compression, while the data is still plain 32-bit pixels.
    for (int32_t n = 1; n < image.levels; ++n)
        image.levelData.push_back(OvResample32(image.levelData.back().data(), image.LevelWidth(n - 1),
                                               image.LevelHeight(n - 1), image.LevelWidth(n), image.LevelHeight(n)));
    // The walls are opaque: DXT1 holds them in an eighth of the space.
    if (!CompressImageDxt1(image))
        return error = "cannot be compressed", false;
    // A fixed time keeps the stored bytes from depending on when the texture was built.
    const uint32_t fileTime[2] = {0, 0};
    if (!OvBuildTextureContainer(image, 0, fileTime, false, bytes))
        return error = "cannot be stored as a texture", false;
    return true;
}

}  // namespace

// In the package archive a track source is its tube's mesh; the map files themselves are written
// beside the executable by the build, and the game opens them there.
void RegisterMapConverter(ContentBuilder& builder)
{
    // The lambda only adapts the arguments: ConvertTrackMesh takes a path, while a converter is
    // handed the whole ContentSource.
    builder.Register({"track", ResourceType::Mesh,
                      [](const ContentSource& source, std::vector<uint8_t>& bytes, std::string& error) {
                          return ConvertTrackMesh(source.path, bytes, error);
                      }});
    builder.Register({"wall", ResourceType::Texture, ConvertWallPattern});
}

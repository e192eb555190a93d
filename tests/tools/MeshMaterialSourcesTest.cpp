/*
 * Feeds short text sources to the material and mesh builders and compares the resulting records
 * and error texts with worked-out values, then reads the packed archive back through the engine's
 * own readers. The parsing and building tests need no files, while the archive tests need a
 * Packages.dat built beforehand, in the directory named by KORV_TEST_BIN or the build's default.
 * FrontFacing and Dot carry the geometry checks: the generated shapes and the OBJ import must wind
 * their triangles to agree with the stored normals. Where error texts are compared, they must
 * match in full, so rewording a message in the tools means changing the tables here.
 */
#include "tools/MeshMaterialSources.h"

#include "Engine/foundation/OvDataFile.h"
#include "tools/ShipHulls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace
{
float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// cross(b - a, c - a) of one face, against the face's stored normal.
float FrontFacing(const OvMeshData& mesh, size_t face)
{
    // Only the normal of the face's first corner is consulted. With corners (0,0,0), (1,0,0),
    // (0,1,0) the cross product is (0,0,1), so a stored normal of +z gives 1 and one of -z gives
    // -1. A triangle without area gives 0, which is why callers ask for strictly more than 0.
    const float* a = mesh.vertices[mesh.indices[face * 3]].position;
    const float* b = mesh.vertices[mesh.indices[face * 3 + 1]].position;
    const float* c = mesh.vertices[mesh.indices[face * 3 + 2]].position;
    const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    return Dot(cross, mesh.vertices[mesh.indices[face * 3]].normal);
}

TEST(MaterialSource, FieldsAndShipColours)
{
    OvMaterialRecord r;
    std::string error;
    // The text mixes a comment line, one line ended by CR LF and others by LF alone. A carriage
    // return left on the value would make the shader name comparison below fail.
    ASSERT_TRUE(ParseMaterialSource("; comment\nshader = Shaders.Default.Default\r\nblendClass = 2\ncolour = ship Kestrel glow 0.5\n"
                                    "texture3 = Textures.Glow.A\ntwoSided = 1\nanimation = 1, 2\nspecularPower = 12\n",
                                    r, error))
        << error;
    // The expected colour comes from the ship table rather than from literals, so repainting the
    // Kestrel does not break the test. The number after the part name ends up in the fourth
    // component.
    const ShipColour& glow = FindSampleShipLook("Kestrel")->glow;
    EXPECT_EQ(r.shaderName, "Shaders.Default.Default");
    EXPECT_EQ(r.blendClass, 2);
    EXPECT_FLOAT_EQ(r.colour[0], glow.red);
    EXPECT_FLOAT_EQ(r.colour[2], glow.blue);
    EXPECT_FLOAT_EQ(r.colour[3], 0.5f);
    EXPECT_EQ(r.textureNames[3], "Textures.Glow.A");
    EXPECT_EQ(r.twoSided, 1);
    EXPECT_FLOAT_EQ(r.animation[1], 2.0f);
    // Two numbers were given for animation, so the third component stays at zero.
    EXPECT_FLOAT_EQ(r.animation[2], 0.0f);
    EXPECT_FLOAT_EQ(r.specularPower, 12.0f);
    EXPECT_FLOAT_EQ(r.bumpIntensity, 2.5f); // untouched fields keep their defaults
}

TEST(MaterialSource, MistakesNameTheirLine)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text holds one mistake, and lines are counted from 1. A missing shader can only be
    // known once the whole text is read, so that message carries no line number. The value 1x
    // shows that a number must use up its whole text, not just begin well.
    const Case cases[] = {
        {"shader = S\nblendClass = 7\n", "line 2: blendClass needs a whole number from 0 to 6"},
        {"shader = S\ncolour = 1, 2, 3\n", "line 2: colour needs four numbers"},
        {"shader = S\ncolour = ship Nobody hull\n", "line 2: colour names no sample ship \"Nobody\""},
        {"shader = S\ncolour = ship Kestrel wing\n", "line 2: colour needs hull, trim or glow after the ship"},
        {"shader = S\nlit = yes\n", "line 2: lit needs 0 or 1"},
        {"shader = S\ntexture6 = T\n", "line 2: texture6 is not a material field"},
        {"shader = S\nglowAmount = 1x\n", "line 2: glowAmount needs a number"},
        {"shader S\n", "line 1: no '='"},
        {"lit = 1\n", "names no shader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new record and error string for each case keep one refusal from hiding behind what an
        // earlier one left.
        OvMaterialRecord r;
        std::string error;
        EXPECT_FALSE(ParseMaterialSource(c.text, r, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(MeshSource, BoxFacesLookOutwardWithOneSubset)
{
    OvMeshData mesh;
    std::string error;
    ASSERT_TRUE(BuildMeshFromSource("generator = box\nsize = 2, 4, 6\npreset0 = Materials.Generic.Grey\n", mesh, error)) << error;
    // Six sides of two triangles make 12 faces. The 24 vertices are four per side: a corner cannot
    // be shared between sides, since each side needs its own normal.
    ASSERT_EQ(mesh.FaceCount(), 12u);
    EXPECT_EQ(mesh.VertexCount(), 24u);
    // The size gives full extents around the origin, so 4 in y reaches 2 and 6 in z reaches down
    // to -3.
    EXPECT_FLOAT_EQ(mesh.bounds.boxMax[1], 2.0f);
    EXPECT_FLOAT_EQ(mesh.bounds.boxMin[2], -3.0f);
    for (size_t face = 0; face < mesh.FaceCount(); ++face) {
        EXPECT_GT(FrontFacing(mesh, face), 0.0f) << face;
        // The normal leaves the box: it points the same way as the face's corner from the centre.
        const OvMeshVertex& v = mesh.vertices[mesh.indices[face * 3]];
        EXPECT_GT(Dot(v.normal, v.position), 0.0f) << face;
        EXPECT_NEAR(Dot(v.normal, v.tangent), 0.0f, 1e-6f);
    }
    ASSERT_EQ(mesh.subsetCount, 1);
    // Only preset0 is written in the source. The first, a middle and the last preset must all give
    // its material.
    for (int32_t preset : {0, 7, 29})
        EXPECT_EQ(mesh.presetNames[preset][0], "Materials.Generic.Grey") << preset;
}

// The nuke's sphere is scaled to its damage radius: a radius of 1 must mean exactly 1.
TEST(MeshSource, SphereFacesLookOutwardOnItsRadius)
{
    OvMeshData mesh;
    std::string error;
    ASSERT_TRUE(BuildMeshFromSource("generator = sphere\nradius = 1\nsides = 12\nrings = 8\n", mesh, error)) << error;
    // Each of the 8 rings gives two triangles per side, except the two at the poles, where a quad
    // shrinks to one triangle: 12 * (16 - 2) = 168.
    EXPECT_EQ(mesh.FaceCount(), size_t(12 * (2 * 8 - 2)));
    EXPECT_NEAR(mesh.bounds.boxMax[1], 1.0f, 1e-5f);
    EXPECT_NEAR(mesh.bounds.boxMin[1], -1.0f, 1e-5f);
    for (size_t face = 0; face < mesh.FaceCount(); ++face) {
        EXPECT_GT(FrontFacing(mesh, face), 0.0f) << face;
        const OvMeshVertex& v = mesh.vertices[mesh.indices[face * 3]];
        // This is the squared distance from the centre, which for a radius of 1 is also 1, so no
        // square root is needed.
        EXPECT_NEAR(Dot(v.position, v.position), 1.0f, 1e-5f);
        EXPECT_GT(Dot(v.normal, v.position), 0.0f) << face;
    }
}

TEST(MeshSource, TubeFacesLookInwardAndLongTubesAreRefused)
{
    OvMeshData mesh;
    std::string error;
    ASSERT_TRUE(BuildMeshFromSource("generator = tube\nradius = 5\nlength = 50\nsides = 8\nrings = 4\n", mesh, error)) << error;
    // 8 sides by 4 rings are 32 quads, hence 64 triangles; the ends stay open.
    EXPECT_EQ(mesh.FaceCount(), 8u * 4u * 2u);
    for (size_t face = 0; face < mesh.FaceCount(); ++face) {
        EXPECT_GT(FrontFacing(mesh, face), 0.0f) << face;
        const OvMeshVertex& v = mesh.vertices[mesh.indices[face * 3]];
        // The tube runs along z, so dropping z leaves the direction from the axis to the wall. A
        // normal facing inward has a negative dot product with it.
        const float outward[3] = {v.position[0], v.position[1], 0.0f};
        EXPECT_LT(Dot(v.normal, outward), 0.0f) << face;
    }
    // The next piece of a long tube starts where this one ends.
    OvMeshData next;
    ASSERT_TRUE(BuildMeshFromSource("generator = tube\nradius = 5\nstart = 50\nlength = 50\nsides = 8\nrings = 4\n", next, error)) << error;
    // The first piece spans z 0 to 50 and this one 50 to 100. This comparison has to stay ahead of
    // the refused build below, which is handed the same mesh object.
    EXPECT_FLOAT_EQ(next.bounds.boxMin[2], mesh.bounds.boxMax[2]);
    EXPECT_FLOAT_EQ(next.bounds.boxMax[2], 100.0f);
    // 100 by 100 quads with four vertices and two triangles each make 40000 and 20000. The
    // vertices would fit; the faces are refused because the limit itself is already too many.
    EXPECT_FALSE(BuildMeshFromSource("generator = tube\nsides = 100\nrings = 100\n", mesh, error));
    EXPECT_EQ(error, "makes 40000 vertices and 20000 faces: a mesh holds fewer than 60000 and 20000");
}

// A cloth is made from the sheet's vertices and triangles: quads that did not share their
// vertices would fall apart.
TEST(MeshSource, SheetHangsBelowItsTopEdgeFacingMinusZWithSharedVertices)
{
    OvMeshData mesh;
    std::string error;
    ASSERT_TRUE(BuildMeshFromSource("generator = sheet\nsize = 8, 3, 1\nsides = 4\nrings = 3\n", mesh, error)) << error;
    // Shared corners make a grid of (4 + 1) columns by (3 + 1) rows, 20 vertices. Separate quads
    // would need 12 * 4 = 48.
    EXPECT_EQ(mesh.VertexCount(), 5u * 4u);
    EXPECT_EQ(mesh.FaceCount(), 4u * 3u * 2u);
    EXPECT_FLOAT_EQ(mesh.bounds.boxMax[1], 0.0f);
    EXPECT_FLOAT_EQ(mesh.bounds.boxMin[1], -3.0f);
    EXPECT_FLOAT_EQ(mesh.bounds.boxMin[0], -4.0f);
    EXPECT_FLOAT_EQ(mesh.bounds.boxMax[0], 4.0f);
    // Counts how many triangles refer to each vertex, which shows sharing that the vertex total
    // alone would not prove.
    std::vector<int> uses(mesh.VertexCount(), 0);
    for (size_t face = 0; face < mesh.FaceCount(); ++face) {
        EXPECT_GT(FrontFacing(mesh, face), 0.0f) << face;
        EXPECT_FLOAT_EQ(mesh.vertices[mesh.indices[face * 3]].normal[2], -1.0f);
        for (int k = 0; k < 3; ++k)
            ++uses[mesh.indices[face * 3 + k]];
    }
    // On the 5 by 4 grid index 6 is an inner vertex whether the vertices are stored by rows or by
    // columns. It touches four quads, and with their diagonals all running the same way that makes
    // six triangles.
    EXPECT_EQ(uses[6], 6) << "an inner vertex belongs to six triangles";
}

TEST(MeshSource, ShipPresetsNamePartsAndFallBackToPresetZero)
{
    OvMeshData mesh;
    std::string error;
    ASSERT_TRUE(BuildMeshFromSource("generator = ship\nship = Wraith\npreset0.hull = H\npreset0.trim = T\npreset0.glow = G\n"
                                    "preset1 = Cloak\npreset2.glow = OnlyGlow\n",
                                    mesh, error))
        << error;
    ASSERT_EQ(mesh.subsetCount, 3);
    // Rows are presets and columns are the parts hull, trim and glow. A preset line without a part
    // fills all three. Naming only preset2.glow leaves that preset's hull and trim empty: the
    // fallback to preset 0 works on whole presets, not on single parts.
    const char* parts[3][3] = {{"H", "T", "G"}, {"Cloak", "Cloak", "Cloak"}, {"", "", "OnlyGlow"}};
    for (int32_t preset = 0; preset < 3; ++preset)
        for (int32_t subset = 0; subset < 3; ++subset) {
            // The attribute id says which part a subset belongs to, so the expected name is looked
            // up by it and not by the subset's position.
            const uint32_t part = mesh.attributes[subset].attributeId;
            EXPECT_EQ(mesh.presetNames[preset][subset], parts[preset][part]) << preset << " " << subset;
        }
    // Preset 9 is not mentioned in the source at all, so it takes its names from preset 0.
    EXPECT_EQ(mesh.presetNames[9][0], "H");

    // Something that is absent, such as the generator or the ship, is reported without a line; a
    // wrong value is reported with the line it stands on. preset30 is just past the last valid
    // preset, 29.
    const char* mistakes[][2] = {
        {"generator = ship\n", "the ship generator needs a ship"},
        {"ship = Wraith\n", "names no generator"},
        {"generator = ship\nship = Wraith\naddOn = Wings\n", "line 3: addOn must be QuadDamage, Lights, Turbo or Invulnerability"},
        {"generator = box\npreset30 = M\n", "line 2: preset30 needs a preset from 0 to 29 and a part of hull, trim or glow"},
        {"generator = box\npreset3.wing = M\n", "line 2: preset3.wing needs a preset from 0 to 29 and a part of hull, trim or glow"},
        {"generator = cone\n", "line 1: generator must be box, tube, sphere, sheet or ship"},
    };
    for (const auto& mistake : mistakes) {
        EXPECT_FALSE(BuildMeshFromSource(mistake[0], mesh, error));
        EXPECT_EQ(error, mistake[1]);
    }
}

// The wreck pieces of a hull: together every face of it, each piece some of them, about its middle.
TEST(MeshSource, HullPiecesShareOutTheWholeHullEachAboutItsMiddle)
{
    std::string error;
    OvMeshData whole;
    ASSERT_TRUE(BuildMeshFromSource("generator = ship\nship = Bulwark\n", whole, error)) << error;
    size_t faces = 0;
    for (int32_t piece = 1; piece <= kHullPieceCount; ++piece) {
        OvMeshData mesh;
        const std::string source = "generator = ship\nship = Bulwark\npiece = " + std::to_string(piece) + "\n";
        ASSERT_TRUE(BuildMeshFromSource(source, mesh, error)) << piece << ": " << error;
        // An empty piece would not disturb the total below, so it has to be caught here.
        EXPECT_GT(mesh.FaceCount(), 0u) << piece;
        faces += mesh.FaceCount();
        // The bounds' centre must lie within 1.5 units of the origin on each axis. A piece left at
        // its place in the hull could fall outside that.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_LT(std::fabs(mesh.bounds.centre[axis]), 1.5f) << piece << " axis " << axis;
    }
    // Equal totals show that faces are neither lost nor handed out twice, short of two such errors
    // cancelling out.
    EXPECT_EQ(faces, whole.FaceCount());
    OvMeshData mesh;
    // 11 is the first number past the range. Neither it nor the 10 in the message follows
    // kHullPieceCount, so a change to the constant has to be repeated here.
    EXPECT_FALSE(BuildMeshFromSource("generator = ship\nship = Bulwark\npiece = 11\n", mesh, error));
    EXPECT_EQ(error, "line 3: piece needs a whole number from 1 to 10");
}

TEST(MeshSource, ObjFacesKeepTheirFrontAndNameTheirMaterials)
{
    // A quad facing +z in the file's right-handed frame (towards a viewer at +z), and a triangle
    // without normals or material.
    const char* obj = "mtllib ignored.mtl\n"
                      "v 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\nv 0 0 3\nv 1 0 3\nv 0 1 3\n"
                      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                      "vn 0 0 1\n"
                      "o Panel\nusemtl Materials.Track.Metal\nf 1/1/1 2/2/1 3/3/1 4/4/1\n"
                      "usemtl Materials.Track.Glow\nf 1/1/1 2/2/1 3/3/1\n"
                      "o Loose\nusemtl\nf 5 6 7\n";
    OvMeshData mesh;
    std::string error;
    ASSERT_TRUE(BuildMeshFromObj(obj, mesh, error)) << error;
    // The quad splits into two triangles, and the two triangles of the file bring the total to
    // four.
    ASSERT_EQ(mesh.FaceCount(), 4u);
    EXPECT_EQ(mesh.VertexCount(), 4u + 3u); // the quad's corners are shared, the flat triangle's not
    // Subsets follow the order in which materials first appear: metal, glow, then the unnamed one.
    // Presets 0 and 12 are read to show that the names are not confined to the first preset.
    ASSERT_EQ(mesh.subsetCount, 3);
    EXPECT_EQ(mesh.presetNames[0][0], "Materials.Track.Metal");
    EXPECT_EQ(mesh.presetNames[12][1], "Materials.Track.Glow");
    EXPECT_TRUE(mesh.presetNames[0][2].IsEmpty());
    for (size_t face = 0; face < mesh.FaceCount(); ++face)
        EXPECT_GT(FrontFacing(mesh, face), 0.0f) << face;
    // Mirrored into the engine's frame: z negated, v counted from the top.
    EXPECT_FLOAT_EQ(mesh.bounds.boxMin[2], -3.0f);
    const OvMeshVertex& first = mesh.vertices[mesh.indices[0]];
    EXPECT_FLOAT_EQ(first.normal[2], -1.0f);
    for (const OvMeshVertex& v : mesh.vertices) {
        // Picks out the quad's corners, which lie at z = 1 in the file; the exact comparison works
        // because negating 1 is exact. At these corners the file's v equals y, so y = 0 must give
        // 1 and y = 1 must give 0.
        if (v.position[2] == -1.0f) {
            EXPECT_FLOAT_EQ(v.uv0[1], 1.0f - v.position[1]);
        }
    }

    // Seventeen different names, each used by a face, are one more than a mesh may have.
    std::string many;
    for (int i = 0; i < 17; ++i)
        many += "usemtl M" + std::to_string(i) + "\nf 1 2 3\n";
    // The null entry stands for the text put together at run time from three vertices and the 17
    // faces.
    const char* mistakes[][2] = {
        {"v 0 0 0\n", "holds no faces"},
        {nullptr, "uses more than 16 materials"},
    };
    for (const auto& mistake : mistakes) {
        const std::string text = mistake[0] ? mistake[0] : "v 0 0 0\nv 1 0 0\nv 0 1 0\n" + many;
        EXPECT_FALSE(BuildMeshFromObj(text, mesh, error));
        EXPECT_EQ(error, mistake[1]);
    }
}

// The archive the build packs holds every sample ship's five meshes, each with the materials of
// the presets the ship catalogue resolves, and the built-in materials and mesh of the renderer.
TEST(BuiltMeshContent, ShipsAndBuiltInsReadBackThroughTheEngine)
{
    // An empty variable counts as unset, and the directory fixed at build time is used instead.
    const char* bin = std::getenv("KORV_TEST_BIN");
    const std::filesystem::path directory = bin && *bin ? bin : KORV_BUILD_BIN_DIR;
    OvDataFile archive(OvString((directory / "Packages.dat").string().c_str()));

    // An ASSERT inside a lambda leaves only the lambda, so one unreadable resource is reported and
    // the remaining ones are still tried. SCOPED_TRACE adds the resource name to the failure.
    const auto readMaterial = [&](const OvString& name) {
        SCOPED_TRACE(name.Text());
        OvMaterialRecord record;
        ASSERT_TRUE(archive.OpenRead(name, ResourceType::Material));
        EXPECT_TRUE(ReadMaterialRecord(archive.Stream(), record));
        EXPECT_FALSE(record.shaderName.IsEmpty());
    };
    const auto readMesh = [&](const OvString& name, std::initializer_list<int32_t> presets) {
        SCOPED_TRACE(name.Text());
        OvMeshData mesh;
        ASSERT_TRUE(archive.OpenRead(name, ResourceType::Mesh));
        ASSERT_TRUE(ReadMeshRecord(archive.Stream(), name, mesh));
        EXPECT_GT(mesh.FaceCount(), 0u);
        EXPECT_GT(mesh.subsetCount, 0);
        // The set reduces names shared between presets and subsets to one read each. The materials
        // are opened only after the mesh has been read, because both come through the archive's
        // one stream.
        std::set<std::string> materials;
        for (int32_t preset : presets)
            for (int32_t subset = 0; subset < mesh.subsetCount; ++subset)
                materials.insert(mesh.presetNames[preset][subset].Text());
        for (const std::string& material : materials)
            readMaterial(material.c_str());
    };

    for (const ShipLook& look : SampleShipLooks()) {
        const OvString id(look.modelId.c_str());
        // The preset lists differ by mesh: the ship itself is checked on four, its Turbo on two
        // and the other add-ons on the first alone.
        readMesh(OvString("Tubers.Models.").Append(id), {0, 1, 2, 5});
        readMesh(OvString("Tubers.Models.").Append(id).AppendText("Turbo"), {0, 1});
        for (const char* addOn : {"QuadDamage", "Lights", "Invulnerability"})
            readMesh(OvString("Tubers.Models.").Append(id).AppendText(addOn), {0});
    }
    for (int32_t piece = 1; piece <= kHullPieceCount; ++piece) {
        char name[32];
        // Numbers are padded to two digits, so piece 1 is Tubers.Parts.Part01 and piece 10 is
        // Tubers.Parts.Part10. That is 19 characters and the terminator, well inside the 32.
        std::snprintf(name, sizeof(name), "Tubers.Parts.Part%02d", static_cast<int>(piece));
        readMesh(name, {0});
    }
    readMesh("MapEditor.Geometry.Box", {0});
    for (const char* name : {"Materials.Editor.Light", "Materials.Editor.Selection", "MapEditor.Materials.DefaultParticleSystem"})
        readMaterial(name);
}
// The halo model is shared: the pickups keep their faint halo on preset 0, the opponents' crafts
// have a brighter one of their own on preset 1, both additive and glowing so the tube's ambient
// does not dim them.
TEST(BuiltMeshContent, TheCraftsGlowHasItsOwnBrighterMaterial)
{
    const char* bin = std::getenv("KORV_TEST_BIN");
    const std::filesystem::path directory = bin && *bin ? bin : KORV_BUILD_BIN_DIR;
    OvDataFile archive(OvString((directory / "Packages.dat").string().c_str()));
    OvMeshData mesh;
    ASSERT_TRUE(archive.OpenRead("Tubers.Models.AIGlow", ResourceType::Mesh));
    ASSERT_TRUE(ReadMeshRecord(archive.Stream(), "Tubers.Models.AIGlow", mesh));
    // The material names are already held in the mesh, so its stream can be closed before the loop
    // opens the materials they name.
    archive.CloseRead();
    EXPECT_EQ(mesh.presetNames[0][0], "Pickups.Materials.AIGlow");
    EXPECT_EQ(mesh.presetNames[1][0], "Tubers.Materials.AIGlow");
    float alpha[2] = {};
    for (int32_t preset : {0, 1}) {
        SCOPED_TRACE(preset);
        OvMaterialRecord record;
        ASSERT_TRUE(archive.OpenRead(mesh.presetNames[preset][0], ResourceType::Material));
        ASSERT_TRUE(ReadMaterialRecord(archive.Stream(), record));
        archive.CloseRead();
        EXPECT_EQ(record.destinationBlend, 2);
        EXPECT_EQ(record.lit, 0);
        EXPECT_FLOAT_EQ(record.glowAmount, 1.0f);
        alpha[preset] = record.colour[3];
    }
    // The brighter halo must have more than twice the opacity: if preset 0 had 0.2, preset 1 would
    // need more than 0.4.
    EXPECT_GT(alpha[1], 2.0f * alpha[0]);
}
} // namespace

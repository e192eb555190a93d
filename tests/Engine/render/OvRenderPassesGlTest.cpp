// The reflection cube, the sky and the physics debug view on the real OpenGL device (llvmpipe): a
// cube rendered inside a box of six coloured walls shows each wall on its own face, upright; a
// dynamically reflecting material drawn by the default shader mirrors those walls; the sky quad
// shows the cube's face the camera looks at; a debug switch shows a body's collision wireframe; a
// glowing material keeps its colour under any ambient.

#include "Engine/render/OvDebugRenderer.h"
#include "Engine/render/OvReflectionRenderer.h"
#include "Engine/render/OvSkyBoxRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Engine/render/OvCamera.h"
#include "Engine/render/OvModel.h"
#include "Engine/render/OvRenderTarget.h"
#include "Engine/render/OvWorldRenderer.h"
#include "Engine/world/OvSkyBox.h"
#include "Engine/world/OvWorld.h"
#include "Engine/world/OvWorldRendererHost.h"
#include "Engine/foundation/OvConfig.h"
#include "tests/Engine/render/GlRenderFixture.h"
#include "tests/Engine/world/physics/PhysicsTestSupport.h"

namespace gpu = platform::gpu;

namespace
{

constexpr int kWidth = 160;
constexpr int kHeight = 120;

std::string ShippedShader(const char* name)
{
    const char* source = std::getenv("KORV_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/content/Shaders/Default/" + name + ".fx");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Face colours in cube order +x, -x, +y, -y, +z, -z (ARGB), one primary-ish colour each.
constexpr uint32_t kWallColours[6] = {0xFFF80000u, 0xFF00F800u, 0xFF0000F8u, 0xFFF8F800u, 0xFF00F8F8u, 0xFFF800F8u};

struct Vertex
{
    float x, y, z;
    uint32_t colour;
};

// The box's walls at distance 1 around the origin. The side walls (x and z) are dimmed in their
// upper half (y > 0), so that a face read back shows which way is up.
std::vector<Vertex> BoxWalls()
{
    std::vector<Vertex> out;
    auto quad = [&](const float a[3], const float b[3], const float c[3], const float d[3], uint32_t colour) {
        for (const float* p : {a, b, c, a, c, d})
            out.push_back({p[0], p[1], p[2], colour});
    };
    auto dim = [](uint32_t c) { return 0xFF000000u | ((c >> 1) & 0x7F7F7Fu); };
    for (int wall = 0; wall < 6; ++wall)
    {
        const int axis = wall / 2;
        const float sign = wall % 2 == 0 ? 1.0f : -1.0f;
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        float corner[4][3];
        const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
        for (int i = 0; i < 4; ++i)
        {
            corner[i][axis] = sign;
            corner[i][u] = us[i];
            corner[i][v] = vs[i];
        }
        if (axis == 1)
        {
            quad(corner[0], corner[1], corner[2], corner[3], kWallColours[wall]);
            continue;
        }
        // Split along y: the lower half plain, the upper half dimmed.
        float lower[4][3], upper[4][3];
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k)
            {
                lower[i][k] = corner[i][k];
                upper[i][k] = corner[i][k];
            }
        for (int i = 0; i < 4; ++i)
        {
            lower[i][1] = std::min(corner[i][1], 0.0f);
            upper[i][1] = std::max(corner[i][1], 0.0f);
        }
        quad(lower[0], lower[1], lower[2], lower[3], kWallColours[wall]);
        quad(upper[0], upper[1], upper[2], upper[3], dim(kWallColours[wall]));
    }
    return out;
}

class OvRenderPassesGl : public GlRenderFixture
{
protected:
    void SetUp() override
    {
        const float white[3] = {1.0f, 1.0f, 1.0f};
        SetUpGl("render passes test", kWidth, kHeight, "Materials.Test.White", white);
        for (const char* name : {"SkyBox", "DebugLines", "Default"})
        {
            const std::string text = ShippedShader(name);
            ASSERT_FALSE(text.empty()) << name;
            WriteShader(std::string("Shaders.Default.") + name, text);
        }
    }
    void TearDown() override
    {
        gWorldRenderer.FreeItems();
        gReflectionRenderer.Shutdown();
        gSkyBoxRenderer.Shutdown();
        GlRenderFixture::TearDown();
    }

    uint32_t Pixel(gpu::SurfaceHandle surface, int x, int y)
    {
        std::vector<uint8_t> bgra;
        EXPECT_TRUE(Device().ReadPixels(surface, gpu::Rect{x, y, x + 1, y + 1}, &bgra));
        return bgra.size() == 4 ? uint32_t(bgra[2]) << 16 | uint32_t(bgra[1]) << 8 | bgra[0] : 0xDEADu;
    }
    // A 4 x 4 cube whose faces have the walls' colours.
    void MakeWallCube(OvTexture& cube)
    {
        gpu::TextureDesc desc;
        desc.kind = gpu::TextureKind::Cube;
        desc.width = desc.height = 4;
        cube.texture = Device().CreateTexture(desc);
        ASSERT_TRUE(cube.texture);
        for (int face = 0; face < 6; ++face)
        {
            const std::vector<uint32_t> texels(16, kWallColours[face]);
            ASSERT_TRUE(Device().UpdateTexture(cube.texture, face, 0, texels.data(), texels.size() * 4));
        }
    }
    // Channels compared at 5 bits, as the 16-bit cube keeps them.
    static uint32_t Coarse(uint32_t rgb) { return rgb & 0xF8F8F8u; }

    // The reflection renderer at quality 4 refreshes its cube around the origin, where the box of
    // coloured walls is drawn.
    void RenderWallsIntoTheCube()
    {
        ASSERT_TRUE(gReflectionRenderer.Initialize(4));
        ASSERT_NE(gReflectionRenderer.cube, nullptr);
        gReflectionRenderer.SetPosition({0.0f, 0.0f, 0.0f});
        OvShader* lines = gShaderManager.GetShader("Shaders.Default.DebugLines", false, false);
        ASSERT_NE(lines, nullptr);
        const std::vector<Vertex> walls = BoxWalls();
        gReflectionRenderer.frameCounter = 100;
        gReflectionRenderer.Render([&](OvCamera& camera) {
            gShaderManager.SetCameraMatrices(camera.view, camera.projection, nullptr);
            gpu::Device& device = Device();
            device.SetVertexLayout(device.LayoutForFvf(gpu::fvf::XYZ | gpu::fvf::Diffuse));
            lines->Begin(0);
            lines->BeginPass(0);
            device.DrawPrimitiveUP(gpu::Primitive::TriangleList, int(walls.size() / 3), walls.data(), sizeof(Vertex));
            lines->EndPass();
            lines->End();
        });
    }
};

TEST_F(OvRenderPassesGl, TheCubeShowsEachWallOnItsOwnFaceUpright)
{
    ASSERT_TRUE(StartGl());
    RenderWallsIntoTheCube();
    ASSERT_FALSE(HasFatalFailure());

    const int size = gReflectionRenderer.cube->size;
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        const gpu::SurfaceHandle surface = gReflectionRenderer.cube->surfaces[face];
        const uint32_t wall = kWallColours[face] & 0xFFFFFFu;
        if (face == 2 || face == 3)
        {
            EXPECT_EQ(Coarse(Pixel(surface, size / 2, size / 2)), Coarse(wall));
            continue;
        }
        // Top row first: the upper (dimmed) half of the wall is at the top of the face.
        EXPECT_EQ(Coarse(Pixel(surface, size / 2, size / 4)), Coarse((wall >> 1) & 0x7F7F7Fu));
        EXPECT_EQ(Coarse(Pixel(surface, size / 2, size * 3 / 4)), Coarse(wall));
    }
}

// Black boxes whose only colour is their mirror image, seen from the cube's centre: each visible face
// shows the wall its mirrored view ray meets. A face turned 45 degrees about y mirrors a side wall,
// one turned about x the ceiling or the floor, an unturned face the wall behind the camera.
TEST_F(OvRenderPassesGl, ADynamicReflectorMirrorsTheWallsAroundIt)
{
    for (bool dynamic : {true, false})
    {
        OvMaterialRecord record;
        record.shaderName = "Shaders.Default.Default";
        record.colour[0] = record.colour[1] = record.colour[2] = 0.0f;
        record.environmentStrength = 1.0f;
        record.lit = 0;
        record.dynamicReflection = dynamic ? 1 : 0;
        WriteFile(dynamic ? "Materials.Test.Mirror" : "Materials.Test.Matte", "material",
                  OvRecordBytes([&](OvFileStream& out) { WriteMaterialRecord(out, record); }));
    }
    ASSERT_TRUE(StartGl());
    const int32_t savedQuality = gRenderDevice.reflectionQuality;
    gRenderDevice.reflectionQuality = 4;
    RenderWallsIntoTheCube();
    ASSERT_FALSE(HasFatalFailure());
    OvMaterial* mirror = gMaterialManager.GetMaterial("Materials.Test.Mirror", false, false);
    OvMaterial* matte = gMaterialManager.GetMaterial("Materials.Test.Matte", false, false);
    ASSERT_NE(mirror, nullptr);
    ASSERT_NE(matte, nullptr);
    ASSERT_EQ(mirror->shader, gShaderManager.GetShader("Shaders.Default.Default", false, false));

    // Each case: the box's turn, a point on one of its faces (box space) and the wall (cube face)
    // that face mirrors. The boxes sit below the eye, so the side walls are met in their plain
    // lower half.
    struct Case
    {
        const char* what;
        OvMatrix turn;
        OvVector3 centre, facePoint;
        int wall;
    } const cases[] = {
        {"turned about y, left face", OvMatrixRotationY(0.7853982f), {-1.6f, -0.6f, 5.0f}, {0.0f, 0.0f, -0.5f}, 1},
        {"turned about y, right face", OvMatrixRotationY(0.7853982f), {-1.6f, -0.6f, 5.0f}, {0.5f, 0.0f, 0.0f}, 0},
        {"turned about x, upper face", OvMatrixRotationX(-0.7853982f), {1.6f, -0.6f, 5.0f}, {0.0f, 0.5f, 0.0f}, 2},
        {"turned about x, lower face", OvMatrixRotationX(-0.7853982f), {1.6f, -0.6f, 5.0f}, {0.0f, 0.0f, -0.5f}, 3},
        {"unturned, front face", OvMatrix::Identity(), {0.0f, -0.6f, 5.0f}, {0.0f, 0.0f, -0.5f}, 5},
    };
    const OvCamera camera = WindowCamera();
    OvMesh* box = gMeshManager.defaultMesh;
    for (const OvMaterial* material : {mirror, matte})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (material == mirror ? " (mirror)" : " (matte)"));
            const OvMatrix place = c.turn * OvMatrixTranslation(c.centre);
            OvBaseModel model;
            model.mesh = &box->Data();
            model.currentMatrix = &place;
            model.sphereCentre = c.centre;
            model.sphereRadius = 0.9f;
            OvModelActor actor;
            actor.boundsCentre = c.centre;
            actor.boundsRadius = 0.9f;
            gRenderDevice.Clear(true, 0xFF000000u, true, 1.0f, true, 0);
            gWorldRenderer.BeginView(&camera);
            ASSERT_NE(gWorldRenderer.Submit(const_cast<OvMaterial*>(material), &actor, &model, box, 0, &place, &camera),
                      nullptr);
            gWorldRenderer.EndPrepare();
            gWorldRenderer.Render(nullptr);

            const OvVector3 clip = OvTransformCoord(OvTransformCoord(c.facePoint, place), camera.viewProjection);
            const int x = int((clip.x * 0.5f + 0.5f) * kWidth), y = int((0.5f - clip.y * 0.5f) * kHeight);
            ASSERT_TRUE(x > 0 && x < kWidth && y > 0 && y < kHeight) << x << ", " << y;
            const uint32_t want = material == mirror ? kWallColours[c.wall] & 0xFFFFFFu : 0u;
            EXPECT_EQ(Coarse(Pixel(Device().BackBuffer(), x, y)), Coarse(want));
        }
    gRenderDevice.reflectionQuality = savedQuality;
}

TEST_F(OvRenderPassesGl, TheSkyQuadShowsTheCubeFaceInTheViewDirection)
{
    ASSERT_TRUE(StartGl());
    ASSERT_TRUE(gSkyBoxRenderer.Initialize());
    OvTexture cube;
    MakeWallCube(cube);
    OvMaterial sky;
    sky.textures[4] = &cube;

    // The sky's projection swaps and scales the diagonal: wider than the camera's upwards (the top
    // corners reach the face above the view), narrower sideways (the side edges stay on it).
    struct View
    {
        OvVector3 direction, up;
        int face, upFace;
    } const views[] = {{{0, 0, 1}, {0, 1, 0}, 4, 2}, {{1, 0, 0}, {0, 1, 0}, 0, 2}, {{0, 0, -1}, {0, 1, 0}, 5, 2},
                       {{0, 1, 0}, {0, 0, -1}, 2, 5}};
    for (const View& view : views)
    {
        SCOPED_TRACE(view.face);
        OvCamera camera;
        camera.position = {30.0f, -4.0f, 12.0f};  // the sky ignores where the camera stands
        camera.direction = view.direction;
        camera.up = view.up;
        camera.SetProjection(1.2f, 1.0f, 100.0f, float(kWidth) / float(kHeight));
        camera.Update();
        gRenderDevice.Clear(true, 0xFF000000u, true, 1.0f, true, 0);
        gSkyBoxRenderer.Render(&sky, camera);
        EXPECT_EQ(Pixel(Device().BackBuffer(), kWidth / 2, kHeight / 2), kWallColours[view.face] & 0xFFFFFFu);
        EXPECT_EQ(Pixel(Device().BackBuffer(), 2, kHeight / 2), kWallColours[view.face] & 0xFFFFFFu);
        EXPECT_EQ(Pixel(Device().BackBuffer(), 2, 2), kWallColours[view.upFace] & 0xFFFFFFu);
    }
    Device().DestroyTexture(cube.texture);
    cube.texture = {};
    sky.textures[4] = nullptr;
}

// The sky mesh is drawn around the eye from inside: a box whose +z faces are red and the rest
// white shows red ahead whenever the camera looks along +z, wherever it stands, and white when it
// turns away.
TEST_F(OvRenderPassesGl, TheSkyMeshTurnsWithTheCameraButStaysAroundTheEye)
{
    const float red[3] = {1.0f, 0.0f, 0.0f};
    OvMaterialRecord ahead;
    ahead.shaderName = "Shaders.Default.ColorOnly";
    std::copy(red, red + 3, ahead.colour);
    WriteFile("Materials.Test.SkyAhead", "material", OvRecordBytes([&](OvFileStream& out) { WriteMaterialRecord(out, ahead); }));
    OvMeshData box = UnitBox("Materials.Test.White");
    box.faceAttributes[10] = box.faceAttributes[11] = 1;  // the +z quad, made last
    for (auto& preset : box.presetNames)
        preset[1] = "Materials.Test.SkyAhead";
    ASSERT_TRUE(BuildAttributeTable(box));
    WriteFile("Meshes.Test.Sky", "mesh", OvRecordBytes([&](OvFileStream& out) { EXPECT_TRUE(WriteMeshRecord(out, box)); }));
    ASSERT_TRUE(StartGl());
    ASSERT_TRUE(gSkyBoxRenderer.Initialize());
    OvMesh* sky = gMeshManager.GetMesh("Meshes.Test.Sky", false);
    ASSERT_NE(sky, nullptr);
    ASSERT_EQ(sky->SubsetCount(), 2);

    struct View
    {
        OvVector3 position, direction;
        uint32_t centre;
    } const views[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0xFF0000u},
        {{400.0f, -30.0f, -900.0f}, {0.0f, 0.0f, 1.0f}, 0xFF0000u},
        {{400.0f, -30.0f, -900.0f}, {0.0f, 0.0f, -1.0f}, 0xFFFFFFu},
        {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0xFFFFFFu},
    };
    for (const View& view : views)
    {
        SCOPED_TRACE(testing::Message() << view.position.x << " looking " << view.direction.z);
        OvCamera camera;
        camera.position = view.position;
        camera.direction = view.direction;
        camera.SetProjection(1.2f, 0.1f, 100.0f, float(kWidth) / float(kHeight));
        camera.Update();
        gRenderDevice.Clear(true, 0xFF000000u, true, 1.0f, true, 0);
        gRenderDevice.SetRenderState(gpu::RenderState::ZEnable, 0);
        gSkyBoxRenderer.RenderMesh(sky, camera, 1.0f);
        gRenderDevice.SetRenderState(gpu::RenderState::ZEnable, 1);
        EXPECT_EQ(Pixel(Device().BackBuffer(), kWidth / 2, kHeight / 2), view.centre);
    }
}

TEST_F(OvRenderPassesGl, ACollisionShapesSwitchShowsTheBodysWireframe)
{
    ASSERT_TRUE(StartGl());
    OvPhysics::Shutdown();
    ASSERT_TRUE(OvPhysics::Init({0.0f, -9.81f, 0.0f}));
    FakeActor box;
    ASSERT_NE(box.Create(Description(OvPhysicModel::kStaticBox), {0.0f, 0.0f, 6.0f}), nullptr);
    gDebugRenderer.lineSource = [](const OvDebugRenderer::LineSink& sink, bool contacts) { OvPhysics::DrawDebug(sink, contacts); };
    ASSERT_TRUE(gDebugRenderer.Initialize());

    OvCamera camera;
    camera.SetProjection(1.2f, 0.5f, 100.0f, float(kWidth) / float(kHeight));
    camera.Update();
    auto drawnPixels = [&] {
        gRenderDevice.Clear(true, 0xFF000000u, true, 1.0f, true, 0);
        gDebugRenderer.Render(camera);
        std::vector<uint8_t> bgra;
        EXPECT_TRUE(Device().ReadPixels(Device().BackBuffer(), gpu::Rect{0, 0, kWidth, kHeight}, &bgra));
        int lit = 0;
        for (size_t i = 0; i + 3 < bgra.size(); i += 4)
            lit += bgra[i] + bgra[i + 1] + bgra[i + 2] > 0 ? 1 : 0;
        return lit;
    };

    gDebugRenderer.ApplyVisualizationSettings();
    EXPECT_EQ(drawnPixels(), 0);  // no switch: no view

    uint8_t& shapes = *OvConfig::GetBool("debug.Physics.NX_VISUALIZE_COLLISION_SHAPES", false);
    shapes = 1;
    gDebugRenderer.ApplyVisualizationSettings();
    const int lit = drawnPixels();
    EXPECT_GT(lit, 40);                     // the box's edges as lines
    EXPECT_LT(lit, kWidth * kHeight / 4);   // lines, not a filled box
    EXPECT_GE(gDebugRenderer.linesDrawn, 12);

    shapes = 0;
    gDebugRenderer.ApplyVisualizationSettings();
    gDebugRenderer.lineSource = nullptr;
    gDebugRenderer.Shutdown();
    delete box.handle;  // before the scene it lives in goes
    box.handle = nullptr;
    OvPhysics::Shutdown();
}

TEST_F(OvRenderPassesGl, TheWorldViewDrawsItsCubeSkyBehindEverything)
{
    ASSERT_TRUE(StartGl());
    ASSERT_TRUE(gSkyBoxRenderer.Initialize());
    OvTexture cube;
    MakeWallCube(cube);
    OvWorldRendererHost host;
    host.fileSystem = files.get();
    class SkyWorld : public OvWorld
    {
    public:
        OvSkyBox* GetSkyBox() override { return &sky; }
        OvSkyBox sky;
    } world;
    // The sky's model is a mesh whose first material carries the cube.
    world.sky.modelName = "MapEditor.Geometry.Box";
    world.sky.renderType = OvSkyBox::kRenderCube;
    world.sky.Load();
    ASSERT_NE(world.sky.model, nullptr);
    OvMesh* mesh = gMeshManager.GetMesh("MapEditor.Geometry.Box", false);
    ASSERT_NE(mesh, nullptr);
    mesh->ResolvePreset(0, false);
    ASSERT_NE(mesh->materials[0][0], nullptr);
    mesh->materials[0][0]->textures[4] = &cube;

    OvCamera camera;
    camera.direction = {1.0f, 0.0f, 0.0f};
    camera.SetProjection(1.2f, 1.0f, 100.0f, float(kWidth) / float(kHeight));
    camera.Update();
    gRenderDevice.Clear(true, 0xFF000000u, true, 1.0f, true, 0);
    host.PrepareWorld(world, camera);
    host.RenderWorld(world, camera);
    EXPECT_EQ(Pixel(Device().BackBuffer(), kWidth / 2, kHeight / 2), kWallColours[0] & 0xFFFFFFu);

    mesh->materials[0][0]->textures[4] = nullptr;
    Device().DestroyTexture(cube.texture);
    cube.texture = {};
}

// The default shader multiplies a surface by the ambient and the lights, except what the
// material's glow amount takes back: a fully glowing unlit halo keeps its own colour in a dark
// tube, and under any ambient; a plain surface still follows the ambient.
TEST_F(OvRenderPassesGl, AGlowingMaterialKeepsItsColourWhateverTheAmbient)
{
    for (const auto& [name, glow] : {std::pair{"Materials.Test.Glowing", 1.0f}, std::pair{"Materials.Test.Plain", 0.0f}})
    {
        OvMaterialRecord record;
        record.shaderName = "Shaders.Default.Default";
        record.colour[0] = 0.8f;
        record.colour[1] = 0.4f;
        record.colour[2] = 0.2f;
        record.glowAmount = glow;
        record.lit = 0;
        WriteFile(name, "material", OvRecordBytes([&](OvFileStream& out) { WriteMaterialRecord(out, record); }));
    }
    ASSERT_TRUE(StartGl());
    OvMaterial* glowing = gMaterialManager.GetMaterial("Materials.Test.Glowing", false, false);
    OvMaterial* plain = gMaterialManager.GetMaterial("Materials.Test.Plain", false, false);
    ASSERT_NE(glowing, nullptr);
    ASSERT_NE(plain, nullptr);
    OvTexture white;
    gpu::TextureDesc desc;
    desc.width = desc.height = 1;
    white.texture = Device().CreateTexture(desc);
    ASSERT_TRUE(white.texture);
    const uint32_t texel = 0xFFFFFFFFu;
    ASSERT_TRUE(Device().UpdateTexture(white.texture, 0, 0, &texel, 4));
    glowing->textures[0] = plain->textures[0] = &white;

    struct Case
    {
        OvMaterial* material;
        float ambient;
        uint32_t want;  // RGB
    } const cases[] = {
        {glowing, 0.0f, 0xCC6633u},
        {glowing, 0.5f, 0xCC6633u},
        {plain, 0.0f, 0x000000u},
        {plain, 0.5f, 0x663319u},
    };
    const float savedAmbient[4] = {gRenderDevice.ambientColor[0], gRenderDevice.ambientColor[1],
                                   gRenderDevice.ambientColor[2], gRenderDevice.ambientColor[3]};
    const OvCamera camera = WindowCamera();
    OvMesh* box = gMeshManager.defaultMesh;
    const OvVector3 centre{0.0f, 0.0f, 4.0f};
    const OvMatrix place = OvMatrixTranslation(centre);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.material == glowing ? "glowing" : "plain") + " at ambient " + std::to_string(c.ambient));
        gRenderDevice.SetAmbientColor(c.ambient, c.ambient, c.ambient, 1.0f);
        OvBaseModel model;
        model.mesh = &box->Data();
        model.currentMatrix = &place;
        model.sphereCentre = centre;
        model.sphereRadius = 0.9f;
        OvModelActor actor;
        actor.boundsCentre = centre;
        actor.boundsRadius = 0.9f;
        gRenderDevice.Clear(true, 0xFF000000u, true, 1.0f, true, 0);
        gWorldRenderer.BeginView(&camera);
        ASSERT_NE(gWorldRenderer.Submit(c.material, &actor, &model, box, 0, &place, &camera), nullptr);
        gWorldRenderer.EndPrepare();
        gWorldRenderer.Render(nullptr);
        const uint32_t got = Pixel(Device().BackBuffer(), kWidth / 2, kHeight / 2);
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int(got >> shift & 0xFF), int(c.want >> shift & 0xFF), 2) << std::hex << got;
    }
    gRenderDevice.SetAmbientColor(savedAmbient[0], savedAmbient[1], savedAmbient[2], savedAmbient[3]);
    glowing->textures[0] = plain->textures[0] = nullptr;
    Device().DestroyTexture(white.texture);
}

}  // namespace

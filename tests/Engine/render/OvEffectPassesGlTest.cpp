// The particle and trail passes on the real OpenGL device (llvmpipe) with the content's own
// shaders: fixture particles land where the camera projects them in their colours, and a fixture
// ribbon fades from its head to its tail.

#include "Engine/render/OvCamera.h"
#include "Engine/render/OvBaseRenderer.h"
#include "Engine/render/OvEffectPasses.h"
#include "Engine/render/OvMaterial.h"
#include "Engine/render/OvWorldRenderer.h"
#include "tests/Engine/render/GlRenderFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace gpu = platform::gpu;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Gives each test a started device with both passes linked and one material per pass already
// written, so a test only builds its effect data, draws it once and compares single pixels.
class OvEffectPassesGl : public GlRenderFixture
{
protected:
    void SetUp() override
    {
        const float grey[3] = {0.5f, 0.5f, 0.5f};
        SetUpGl("effect passes test", kWidth, kHeight, "Materials.Test.Grey", grey);
        OvAddRenderPassLinks(gRenderDevice.links);  // the passes under test start with the device
        // Every byte is set to 0xFF so that the texture does not tint what it covers: the colours
        // read back should be those of the particles or the vertices alone.
        OvDdsImage white = render_test::MakeImage(4, 4, 1);
        for (uint8_t& byte : white.levelData[0])
            byte = 0xFF;
        WriteTexture("Textures.Test.White", TextureRecord(white, 2));
        WriteShader("Shaders.Default.NewParticleSystem", render_test::ContentShader("Default/NewParticleSystem.fx"));
        WriteShader("Shaders.Special.Trail", render_test::ContentShader("Special/Trail.fx"));
        // Particles replace what is behind them, so their colours read back exactly; the ribbon adds.
        WriteEffectMaterial("Materials.Test.Particles", "Shaders.Default.NewParticleSystem", 2, 1);
        // The two numbers are the source and destination blend, in that order. The ribbon test
        // relies on this pair to turn a white vertex's alpha into the brightness read back over
        // black.
        WriteEffectMaterial("Materials.Test.Ribbon", "Shaders.Special.Trail", 5, 2);
        gRenderDevice.particlesEnabled = 1;
    }
    void TearDown() override
    {
        // The switch and the gathered items live in globals that outlast the test, so both are
        // reset before the base fixture takes its own things down.
        gRenderDevice.particlesEnabled = 0;
        gWorldRenderer.FreeItems();
        GlRenderFixture::TearDown();
    }

    // Serialises a record and stores it under `name`, where DrawAndRead looks it up through the
    // material manager. It is unlit so that no light changes the colours, and two-sided so that
    // the winding of the quads does not matter.
    void WriteEffectMaterial(const char* name, const char* shader, int32_t source, int32_t destination)
    {
        OvMaterialRecord record;
        record.shaderName = shader;
        record.textureNames[0] = "Textures.Test.White";
        record.blendClass = int32_t(BlendClass::Transparent);
        record.sourceBlend = source;
        record.destinationBlend = destination;
        record.lit = 0;
        record.twoSided = 1;
        WriteFile(name, "material", OvRecordBytes([&](OvFileStream& out) { WriteMaterialRecord(out, record); }));
    }

    // Finds the pixel a world point falls on. The range -1 to 1 becomes 0 to kWidth across and,
    // turned over because rows count downwards, 0 to kHeight; a point on the view axis gives (160,
    // 120). Nothing is clamped, so the point must lie in view.
    static void Project(const OvCamera& camera, const OvVector3& point, int& x, int& y)
    {
        const OvVector3 clip = OvTransformCoord(point, camera.viewProjection);
        x = int((clip.x * 0.5f + 0.5f) * kWidth);
        y = int((0.5f - clip.y * 0.5f) * kHeight);
    }

    // Draws one item of `material` carrying `actor`'s effect data, then reads the given pixels.
    std::vector<std::vector<uint8_t>> DrawAndRead(const OvCamera& camera, const char* materialName, const OvModelActor& actor,
                                                  const std::vector<std::pair<int, int>>& pixels)
    {
        OvMaterial* material = gMaterialManager.GetMaterial(materialName, false, false);
        EXPECT_NE(material, nullptr);
        EXPECT_TRUE(material && material->shader);
        std::vector<std::vector<uint8_t>> read(pixels.size());
        // Opaque black: an untouched pixel reads 00 00 00 FF, and anything added to it reads back
        // as itself.
        gRenderDevice.clearColor = 0xFF000000u;
        // Drawing and reading both happen inside the frame, so the pixels come from the back
        // buffer right after the item has been rendered into it.
        gRenderDevice.renderCallback = [&] {
            // Submit takes the matrix by address, so it is a static that stays in place until
            // Render has used it.
            static const OvMatrix identity = OvMatrix::Identity();
            gWorldRenderer.BeginView(&camera);
            EXPECT_NE(gWorldRenderer.Submit(material, &actor, nullptr, nullptr, 0, &identity, &camera), nullptr);
            gWorldRenderer.EndPrepare();
            gWorldRenderer.Render(nullptr);
            // Each rectangle is one pixel, with right and bottom exclusive, so every entry of
            // `read` gets the four bytes of its own pixel.
            for (size_t i = 0; i < pixels.size(); ++i)
                Device().ReadPixels(Device().BackBuffer(),
                                    gpu::Rect{pixels[i].first, pixels[i].second, pixels[i].first + 1, pixels[i].second + 1},
                                    &read[i]);
        };
        gRenderDevice.RenderFrame();
        return read;
    }
};

TEST_F(OvEffectPassesGl, FixtureParticlesReadBackAtTheirPositionsInTheirColours)
{
    ASSERT_TRUE(StartGl());
    ASSERT_TRUE(gNewParticleSystemRenderer.IsInitialised());
    const OvCamera camera = WindowCamera();

    std::vector<OvParticleFields> particles(3);
    // The places are far enough apart that no particle covers another's centre: the nearest two
    // are about 1.8 apart, against a size of 0.6.
    const OvVector3 places[3] = {{-1.5f, 0.0f, 6.0f}, {0.0f, 1.0f, 6.0f}, {1.5f, -0.5f, 6.0f}};
    const float colours[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    std::vector<std::pair<int, int>> pixels;
    for (int i = 0; i < 3; ++i)
    {
        particles[size_t(i)].position = places[i];
        std::copy(colours[i], colours[i] + 4, particles[size_t(i)].colour);
        particles[size_t(i)].size = 0.6f;
        // A quad turned about its centre still covers that centre, so the rotation leaves the
        // sampled pixel alone.
        particles[size_t(i)].rotation = 0.3f;
        if (i < 2)
            particles[size_t(i)].next = &particles[size_t(i) + 1];
        int x = 0, y = 0;
        Project(camera, places[i], x, y);
        pixels.emplace_back(x, y);
    }
    pixels.emplace_back(kWidth / 2, kHeight - 10);  // nothing there
    // The actor points to the view and the view to the particles, so all three must stay alive and
    // in place until DrawAndRead returns.
    OvParticleSystemView view;
    view.first = particles.data();
    view.count = 3;
    OvModelActor actor;
    actor.kind = kDrawKindParticleSystem;
    actor.boundsCentre = {0.0f, 0.0f, 6.0f};
    actor.particles = &view;

    const auto read = DrawAndRead(camera, "Materials.Test.Particles", actor, pixels);
    EXPECT_EQ(read[0], (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0xFF}));  // B, G, R, A
    EXPECT_EQ(read[1], (std::vector<uint8_t>{0x00, 0xFF, 0x00, 0xFF}));
    EXPECT_EQ(read[2], (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(read[3], (std::vector<uint8_t>{0x00, 0x00, 0x00, 0xFF}));
}

TEST_F(OvEffectPassesGl, FixtureRibbonFadesFromHeadToTail)
{
    ASSERT_TRUE(StartGl());
    ASSERT_TRUE(gTrailRenderer.IsInitialised());
    const OvCamera camera = WindowCamera();

    // Eight quads across the view at depth 6, from x = -2 (tail, alpha 0.1) to x = 2 (head, 1.0).
    constexpr int kQuads = 8;
    std::vector<OvTrailVertex> vertices(kQuads * 4);
    std::vector<uint16_t> indices;
    // Alpha byte at a place t along the ribbon, 0 at the tail and 1 at the head. For t = 0.5 it is
    // 0.55 * 255 = 140.25, rounded to 140.
    auto alphaAt = [](float t) { return uint32_t(std::lround((0.1f + 0.9f * t) * 255.0f)); };
    for (int q = 0; q < kQuads; ++q)
    {
        // Each quad is half a unit wide: quad 0 runs from -2 to -1.5 and quad 7 from 1.5 to 2.
        const float x0 = -2.0f + 4.0f * float(q) / kQuads, x1 = -2.0f + 4.0f * float(q + 1) / kQuads;
        const float xs[4] = {x0, x0, x1, x1}, ys[4] = {0.3f, -0.3f, 0.3f, -0.3f};
        // The right edge of one quad and the left edge of the next use the same t, so the fade
        // runs on without a step between quads.
        const uint32_t alphas[2] = {alphaAt(float(q) / kQuads), alphaAt(float(q + 1) / kQuads)};
        for (int c = 0; c < 4; ++c)
        {
            OvTrailVertex& v = vertices[size_t(q * 4 + c)];
            v.position[0] = xs[c], v.position[1] = ys[c], v.position[2] = 6.0f;
            // Alpha sits in the top byte above white. c / 2 picks the left edge's alpha for
            // corners 0 and 1 and the right edge's for 2 and 3.
            v.colour = alphas[c / 2] << 24 | 0x00FFFFFFu;
            v.u = float(c % 2), v.v = c < 2 ? 1.0f : 0.0f;
        }
        const uint16_t b = uint16_t(q * 4);
        // The corners run top left, bottom left, top right, bottom right, so 0 1 2 and 1 3 2 cover
        // the quad with the same winding.
        for (uint16_t i : {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3), uint16_t(b + 2)})
            indices.push_back(i);
    }
    OvTrailView view;
    view.vertices = vertices.data();
    view.vertexCount = int32_t(vertices.size());
    view.indices = indices.data();
    view.indexCount = int32_t(indices.size());
    OvModelActor actor;
    actor.kind = kDrawKindTrail;
    actor.boundsCentre = {0.0f, 0.0f, 6.0f};
    actor.trail = &view;

    std::vector<std::pair<int, int>> pixels;
    // x = -1.8 lies 0.2 along a ribbon 4 long, so t = 0.05; 0 and 1.8 give 0.5 and 0.95, the
    // values passed to alphaAt below.
    for (float x : {-1.8f, 0.0f, 1.8f})
    {
        int px = 0, py = 0;
        Project(camera, {x, 0.0f, 6.0f}, px, py);
        pixels.emplace_back(px, py);
    }
    pixels.emplace_back(kWidth / 2, 10);  // above the ribbon
    const auto read = DrawAndRead(camera, "Materials.Test.Ribbon", actor, pixels);
    ASSERT_EQ(read[0].size(), 4u);
    // Added over black: the green byte is the alpha at that place, rising to the head.
    EXPECT_NEAR(read[0][1], alphaAt(0.05f), 12);
    EXPECT_NEAR(read[1][1], alphaAt(0.5f), 12);
    EXPECT_NEAR(read[2][1], alphaAt(0.95f), 12);
    EXPECT_LT(read[0][1], read[1][1]);
    EXPECT_LT(read[1][1], read[2][1]);
    EXPECT_EQ(read[3], (std::vector<uint8_t>{0x00, 0x00, 0x00, 0xFF}));
}

}  // namespace

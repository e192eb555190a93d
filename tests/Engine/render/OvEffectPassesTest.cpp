// The particle, trail and cloth passes on a recording device: batches through the ring of buffers,
// the index pattern, stretch directions, the switches that draw nothing, trails at and beyond the
// buffers' capacity, and cloths with and without their arrays.

#include "Engine/foundation/OvDebug.h"
#include "Engine/render/OvBaseRenderer.h"
#include "Engine/render/OvEffectPasses.h"
#include "Engine/render/OvRenderDevice.h"
#include "tests/Engine/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace gpu = platform::gpu;

// Calls the passes directly on a device that notes each call as a line of text. The tests then
// compare those lines, so buffer, byte count and draw size are all checked without any picture.
class OvEffectPassesTest : public render_test::RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        OvAddRenderPassLinks(gRenderDevice.links);  // the passes under test start with the device
        ASSERT_TRUE(Start());
        ASSERT_TRUE(gNewParticleSystemRenderer.IsInitialised()) << "started with the device";
        ASSERT_TRUE(gTrailRenderer.IsInitialised());
        std::string error;
        effect = Device().CreateEffect(kPlainEffect, &error);
        ASSERT_TRUE(effect) << error;
        // Draw is called here without the world renderer around it, so the fixture opens an effect
        // and a pass in its place and keeps them open for the whole test.
        ASSERT_GT(Device().BeginEffect(effect, 0), 0);
        ASSERT_TRUE(Device().BeginPass(0));
        gRenderDevice.particlesEnabled = 1;
        // Starting the device and making the effect are recorded too; they are dropped so that a
        // test sees only its own calls.
        recording->ClearCalls();
    }
    void TearDown() override
    {
        // Closed in the reverse order of SetUp and before the base TearDown, which shuts the
        // device down and the passes with it, as the last check confirms.
        Device().EndPass();
        Device().EndEffect();
        Device().DestroyEffect(effect);
        gRenderDevice.particlesEnabled = 0;
        RenderFixture::TearDown();
        EXPECT_FALSE(gNewParticleSystemRenderer.IsInitialised()) << "shut down with the device";
    }

    // `count` particles linked in a row.
    static std::vector<OvParticleFields> Particles(int32_t count)
    {
        std::vector<OvParticleFields> particles(static_cast<size_t>(count));
        // The links point into the vector's own storage. Returning the vector keeps that storage,
        // but growing it afterwards would leave the links behind. Writing i + 1 < size, rather
        // than subtracting from an unsigned size, keeps a count of 0 out of the loop.
        for (size_t i = 0; i + 1 < particles.size(); ++i)
            particles[i].next = &particles[i + 1];
        return particles;
    }

    // Recorded calls that begin with `prefix`, in the order they were made. rfind from position 0
    // can match only at the very start, so a prefix found later in a line does not count.
    std::vector<std::string> Matching(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : recording->calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

    // The line expected when a buffer is filled from offset 0 with four vertices of 52 bytes per
    // quad: 2 quads give 416 bytes, 1024 give 212992.
    static std::string Write(gpu::BufferHandle buffer, int32_t quads)
    {
        return "WriteBuffer " + std::to_string(buffer.id) + " 0 " + std::to_string(quads * 4 * 52) + " discard";
    }

    gpu::EffectHandle effect;
};

}  // namespace

TEST_F(OvEffectPassesTest, ParticlesGoInBatchesThroughConsecutiveRingBuffers)
{
    // 2500 particles split into 1024 + 1024 + 452. At six indices each, that makes draws of 6144,
    // 6144 and 2712 indices.
    std::vector<OvParticleFields> particles = Particles(2500);
    OvParticleSystemView system;
    system.first = particles.data();
    system.count = 2500;
    const int32_t first = gNewParticleSystemRenderer.CurrentBuffer();
    gNewParticleSystemRenderer.Draw(system, OvMatrix::Identity());

    std::vector<std::string> writes, draws = Matching("Draw ");
    for (const std::string& call : Matching("WriteBuffer "))
        writes.push_back(call);
    // Steps count from the buffer that was current before the first draw, so the test holds
    // wherever the ring stands; step 4 is step 0 again.
    auto ring = [&](int32_t step) { return gNewParticleSystemRenderer.RingBuffer((first + step) % 4); };
    EXPECT_EQ(writes, (std::vector<std::string>{Write(ring(0), 1024), Write(ring(1), 1024), Write(ring(2), 452)}));
    EXPECT_EQ(draws, (std::vector<std::string>{"Draw TriangleList 6144 indexed", "Draw TriangleList 6144 indexed",
                                               "Draw TriangleList 2712 indexed"}));
    // The ring moves on by one for each batch, including the last one, which is only partly full.
    EXPECT_EQ(gNewParticleSystemRenderer.CurrentBuffer(), (first + 3) % 4);

    // The next system starts with the fourth buffer, and the one after wraps to the first.
    recording->ClearCalls();
    system.count = 2;
    gNewParticleSystemRenderer.Draw(system, OvMatrix::Identity());
    gNewParticleSystemRenderer.Draw(system, OvMatrix::Identity());
    EXPECT_EQ(Matching("WriteBuffer "), (std::vector<std::string>{Write(ring(3), 2), Write(ring(4), 2)}));
}

TEST_F(OvEffectPassesTest, OneIndexBufferOfSixIndicesPerQuad)
{
    uint16_t quad[6];
    // Quad q owns vertices 4q to 4q + 3 and is split along the diagonal from its first to its
    // third.
    OvNewParticleSystemRenderer::QuadIndices(0, quad);
    EXPECT_EQ(std::vector<uint16_t>(quad, quad + 6), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    // 1023 is the last quad of a full batch; its highest index, 4095, still fits easily in 16
    // bits.
    OvNewParticleSystemRenderer::QuadIndices(1023, quad);
    EXPECT_EQ(std::vector<uint16_t>(quad, quad + 6), (std::vector<uint16_t>{4092, 4093, 4094, 4092, 4094, 4095}));
    // 1024 quads * 6 indices * 2 bytes = 12288.
    EXPECT_EQ(OvNewParticleSystemRenderer::kIndexBytes, 12288);
    EXPECT_EQ(OvNewParticleSystemRenderer::kBufferBytes, 212992);
}

TEST_F(OvEffectPassesTest, StretchDirectionTable)
{
    const OvMatrix turned = OvMatrixRotationZ(kOvPi / 2);  // x to y
    struct Case
    {
        const char* what;
        uint8_t stretch, local;
        OvVector3 velocity;
        float x, y;
    };
    // With the flag clear the result is straight up, whatever the velocity. With it set, the
    // velocity is turned by the system's matrix only in local space, though every case carries
    // that matrix. (3, 4, 0) has length 5 and becomes (0.6, 0.8); (0, 0, 5) has no x or y part and
    // must give zeros, not a division by zero.
    for (const Case& c : {Case{"flag 1 clear", 0, 0, {5, 0, 0}, 0, 1}, Case{"world space", 1, 0, {5, 0, 0}, 1, 0},
                          Case{"local space turned by the system", 1, 1, {5, 0, 0}, 0, 1},
                          Case{"normalised", 1, 0, {3, 4, 0}, 0.6f, 0.8f}, Case{"zero left as it is", 1, 0, {0, 0, 5}, 0, 0}})
    {
        OvParticleSystemView system;
        system.stretch = c.stretch;
        system.localSpace = c.local;
        system.world = &turned;
        OvParticleFields particle;
        particle.velocity = c.velocity;
        float direction[2];
        OvNewParticleSystemRenderer::StretchDirection(system, particle, OvMatrix::Identity(), direction);
        EXPECT_NEAR(direction[0], c.x, 1e-5f) << c.what;
        EXPECT_NEAR(direction[1], c.y, 1e-5f) << c.what;
    }
    // The camera's view turns the direction too.
    OvParticleSystemView system;
    system.stretch = 1;
    OvParticleFields particle;
    particle.velocity = {0, 2, 0};
    float direction[2];
    // A quarter turn the other way takes y to x, so an upward velocity of 2 comes out as (1, 0).
    OvNewParticleSystemRenderer::StretchDirection(system, particle, OvMatrixRotationZ(-kOvPi / 2), direction);
    EXPECT_NEAR(direction[0], 1.0f, 1e-5f);
    EXPECT_NEAR(direction[1], 0.0f, 1e-5f);
}

TEST_F(OvEffectPassesTest, NothingDrawnWithoutParticlesOrWithTheSwitchOff)
{
    std::vector<OvParticleFields> particles = Particles(3);
    OvParticleSystemView system;
    system.first = particles.data();
    system.count = 3;
    gRenderDevice.particlesEnabled = 0;
    gNewParticleSystemRenderer.Draw(system, OvMatrix::Identity());
    // Switched on again so that the next draw can be stopped only by the system being empty.
    gRenderDevice.particlesEnabled = 1;
    OvParticleSystemView empty;
    gNewParticleSystemRenderer.Draw(empty, OvMatrix::Identity());
    EXPECT_EQ(recording->Count("Draw"), 0);
    EXPECT_EQ(recording->Count("WriteBuffer"), 0);
    // A list shorter than its count draws what it has.
    system.count = 10;
    gNewParticleSystemRenderer.Draw(system, OvMatrix::Identity());
    // The walk ends with the links, not with the count of 10: three particles * 6 indices = 18.
    EXPECT_EQ(Matching("Draw "), std::vector<std::string>{"Draw TriangleList 18 indexed"});
}

namespace {

// A trail of the given number of quads. Its view points into the vectors beside it, so the object
// must outlive the draw, and a copy's view would still refer to the first object's arrays.
struct TrailFixture
{
    std::vector<OvTrailVertex> vertices;
    std::vector<uint16_t> indices;
    OvTrailView view;

    explicit TrailFixture(int32_t quads)
    {
        vertices.resize(size_t(quads) * 4);
        for (int32_t q = 0; q < quads; ++q)
        {
            const uint16_t v = uint16_t(q * 4);
            for (uint16_t i : {v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 1), uint16_t(v + 3), uint16_t(v + 2)})
                indices.push_back(i);
        }
        view.vertices = vertices.data();
        view.vertexCount = int32_t(vertices.size());
        view.indices = indices.data();
        view.indexCount = int32_t(indices.size());
    }
};

}  // namespace

TEST_F(OvEffectPassesTest, TrailsDrawWholeUpToTheBuffersAndNeverPastThem)
{
    struct Case
    {
        int32_t quads, drawn;
        bool traced;
    };
    // 1000 quads fill the buffers exactly and pass without a trace; 1500 are cut to the first 1000
    // and reported. The short trail in between shows that only its own bytes are written, even
    // after a full one.
    for (const Case& c : {Case{1000, 1000, false}, Case{5, 5, false}, Case{1500, 1000, true}})
    {
        recording->ClearCalls();
        TrailFixture trail(c.quads);
        OvDebugTraceCapture capture;
        gTrailRenderer.Draw(trail.view);
        const std::vector<std::string> writes = Matching("WriteBuffer ");
        ASSERT_EQ(writes.size(), 2u) << c.quads;
        // The vertices are written first, at 24 bytes each, then the indices at 2 bytes: 96000 and
        // 12000 bytes for 1000 quads.
        EXPECT_NE(writes[0].find(" 0 " + std::to_string(c.drawn * 4 * 24) + " discard"), std::string::npos) << writes[0];
        EXPECT_NE(writes[1].find(" 0 " + std::to_string(c.drawn * 6 * 2) + " discard"), std::string::npos) << writes[1];
        EXPECT_EQ(Matching("Draw "), std::vector<std::string>{"Draw TriangleList " + std::to_string(c.drawn * 6) + " indexed"});
        EXPECT_EQ(capture.Contains("Trail pass"), c.traced) << c.quads;
    }

    // Indices that reach past the vertices: nothing is drawn.
    recording->ClearCalls();
    TrailFixture broken(4);
    // Four quads have vertices 0 to 15, so 40 is out of range. One such index drops the whole
    // trail, not just its triangle.
    broken.indices[7] = 40;
    OvDebugTraceCapture capture;
    gTrailRenderer.Draw(broken.view);
    EXPECT_EQ(recording->Count("Draw"), 0);
    EXPECT_TRUE(capture.Contains("reaches past"));
    // An empty trail must end quietly too, without a draw of zero indices.
    TrailFixture none(0);
    gTrailRenderer.Draw(none.view);
    EXPECT_EQ(recording->Count("Draw"), 0);
}

TEST_F(OvEffectPassesTest, ClothDrawsItsWholeTriangleListOrNothing)
{
    // The view takes the vertices through an untyped pointer, so only the size matters here: 13
    // floats make the 52 bytes of a cloth vertex.
    struct Vertex
    {
        float values[13];
    };
    static_assert(sizeof(Vertex) == 52);
    std::vector<Vertex> vertices(4);
    // Cloth indices are 32 bits wide, unlike the 16-bit ones of the trail.
    std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3};
    OvClothView cloth;
    cloth.vertices = vertices.data();
    cloth.vertexCount = 4;
    cloth.indices = indices.data();
    cloth.indexCount = 6;
    gClothActorRenderer.Draw(cloth);
    EXPECT_EQ(Matching("Draw "), std::vector<std::string>{"Draw TriangleList 6 indexed"});

    struct Case
    {
        const char* what;
        const void* vertices;
        const uint32_t* indices;
        int32_t indexCount;
    };
    indices.push_back(9);  // one more triangle's worth reaching past the vertices
    indices.push_back(1);
    indices.push_back(2);
    // Each case breaks one thing alone. The last counts all nine indices, so the seventh, 9, lies
    // past the four vertices, and the two good triangles before it are not drawn either.
    for (const Case& c : {Case{"no indices", vertices.data(), nullptr, 0}, Case{"no index count", vertices.data(), indices.data(), 0},
                          Case{"no vertices", nullptr, indices.data(), 6}, Case{"an index past the vertices", vertices.data(), indices.data(), 9}})
    {
        recording->ClearCalls();
        OvClothView broken = cloth;
        broken.vertices = c.vertices;
        // Always set anew: the push_backs above may have moved the array that cloth.indices was
        // taken from.
        broken.indices = c.indices;
        broken.indexCount = c.indexCount;
        OvDebugTraceCapture quiet;
        gClothActorRenderer.Draw(broken);
        EXPECT_EQ(recording->Count("Draw"), 0) << c.what;
    }
}

// The device front end over the recording backend: what reaches the backend, and when.

#include "platform/gpu/Device.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace platform::gpu {
namespace {

// The fixture compiles this text in SetUp, and the tests lean on its details: they look up
// MaterialColor by name, and they expect the pass to leave AlphaBlendEnable at 1 and SrcBlend at
// SrcAlpha. The vertex stage reads only a position, which is why the plain XYZ layout is enough to
// draw with it.
constexpr const char* kEffect = R"(
@common
uniform mat4 WorldMatrix;
uniform vec4 MaterialColor;
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
void main() { gl_Position = korvClip(WorldMatrix * vec4(Position, 1.0)); }
@fragment
void main() { korvOutput(MaterialColor); }
@technique Default
@pass
@state AlphaBlendEnable 1
@state SrcBlend SrcAlpha
)";

// GoogleTest builds a new fixture for each test, so cached states and recorded calls never carry
// over from one test to the next. The recording is shared with the device, which lets a test read
// or clear the call log while the device keeps writing to it.
class RecordingDeviceTest : public ::testing::Test {
protected:
    // Leaves a layout and a stream source bound, so a test can call DrawOnce straight away. If the
    // effect fails to compile, the ASSERT ends SetUp and GoogleTest skips the test body, so no
    // test runs with an empty effect handle.
    void SetUp() override {
        recording = std::make_shared<Recording>();
        device = CreateRecordingDevice(recording, PresentSettings{640, 480, 0, false});
        std::string error;
        effect = device->CreateEffect(kEffect, &error);
        ASSERT_TRUE(effect) << error;
        layout = device->LayoutForFvf(fvf::XYZ);
        // Room for 36 vertices of 12 bytes, three floats each. The bounds test counts on exactly
        // 36, so changing the size here moves its limits.
        vertices = device->CreateVertexBuffer(36 * 12, Usage::Static);
        device->SetVertexLayout(layout);
        device->SetStreamSource(vertices, 0, 12);
    }
    // Runs one complete effect, pass and draw of a single triangle. Pending states reach the
    // backend during this sequence, so tests set states first, call this, and then count what was
    // recorded.
    void DrawOnce() {
        device->BeginEffect(effect, 0);
        device->BeginPass(0);
        device->DrawPrimitive(Primitive::TriangleList, 0, 1);
        device->EndPass();
        device->EndEffect();
    }
    // Matches a whole recorded line, not a prefix: "Draw TriangleList 3" does not match a line
    // that goes on with " indexed".
    bool Has(std::string_view line) const {
        return std::find(recording->calls.begin(), recording->calls.end(), line) != recording->calls.end();
    }

    std::shared_ptr<Recording> recording;
    std::unique_ptr<Device> device;
    EffectHandle effect;
    VertexLayoutHandle layout;
    BufferHandle vertices;
};

TEST_F(RecordingDeviceTest, FirstDrawSendsEveryStateThenOnlyChanges) {
    DrawOnce();
    // Nothing has been sent to a new device, so the first draw sends the full set. The count is
    // exact, which also shows that the two states set by the pass are merged in and not sent a
    // second time.
    EXPECT_EQ(recording->Count("RenderState "), int(RenderState::Count));
    EXPECT_EQ(recording->Count("Sampler "), kSamplerStages * int(SamplerState::Count));
    EXPECT_TRUE(Has("Draw TriangleList 3"));

    // Clears only the log. The device still remembers what it has sent, so the counts below are
    // differences from the first draw.
    recording->ClearCalls();
    device->SetRenderState(RenderState::ZEnable, 1);  // already 1: nothing to send
    device->SetRenderState(RenderState::CullMode, std::uint32_t(Cull::None));
    DrawOnce();
    EXPECT_EQ(recording->Count("RenderState "), 1);
    EXPECT_TRUE(Has("RenderState CullMode 1"));
    EXPECT_EQ(recording->Count("Sampler "), 0);

    // A state set and set back before the draw costs nothing either.
    recording->ClearCalls();
    device->SetRenderState(RenderState::ZFunc, std::uint32_t(Compare::Always));
    // LessEqual is the value already sent. The comparison is made against the last value sent and
    // not at each call; otherwise these two calls would record two changes.
    device->SetRenderState(RenderState::ZFunc, std::uint32_t(Compare::LessEqual));
    DrawOnce();
    EXPECT_EQ(recording->Count("RenderState "), 0);
}

TEST_F(RecordingDeviceTest, SamplerStatesAreCachedPerStage) {
    DrawOnce();
    recording->ClearCalls();
    // Two states on stage 3 and one on stage 5 give three recorded lines. A cache that resent a
    // whole stage on any change would give more.
    device->SetSamplerState(3, SamplerState::MinFilter, std::uint32_t(TextureFilter::Anisotropic));
    device->SetSamplerState(3, SamplerState::MaxAnisotropy, 8);
    device->SetSamplerState(5, SamplerState::AddressU, std::uint32_t(TextureAddress::Clamp));
    DrawOnce();
    EXPECT_EQ(recording->Count("Sampler "), 3);
    EXPECT_TRUE(Has("Sampler 3 MinFilter 3"));
    EXPECT_TRUE(Has("Sampler 3 MaxAnisotropy 8"));
    EXPECT_TRUE(Has("Sampler 5 AddressU 3"));
    recording->ClearCalls();
    device->SetSamplerState(3, SamplerState::MinFilter, std::uint32_t(TextureFilter::Anisotropic));
    DrawOnce();
    EXPECT_EQ(recording->Count("Sampler "), 0);
}

TEST_F(RecordingDeviceTest, ResetSendsEverythingAgainAndRestoresDefaults) {
    device->SetRenderState(RenderState::StencilEnable, 1);
    device->SetSamplerState(0, SamplerState::MagFilter, std::uint32_t(TextureFilter::Linear));
    DrawOnce();
    ASSERT_TRUE(device->Reset(PresentSettings{1024, 768, 4, true}));
    EXPECT_EQ(device->GetRenderState(RenderState::StencilEnable), 0u);
    EXPECT_EQ(device->GetSamplerState(0, SamplerState::MagFilter), std::uint32_t(TextureFilter::Point));
    EXPECT_EQ(device->GetViewport().width, 1024);
    // Drops whatever Reset itself recorded, so the full count below can only come from the next
    // draw. The viewport is sent again too, now at the new back buffer size.
    recording->ClearCalls();
    DrawOnce();
    EXPECT_EQ(recording->Count("RenderState "), int(RenderState::Count));
    EXPECT_TRUE(Has("Viewport 0 0 1024 768"));
}

TEST_F(RecordingDeviceTest, MultisamplingTheCapsDoNotOfferBecomesNone) {
    // Asking for 8 samples does not make Reset fail; the setting falls back to 0. Code that needs
    // the real count has to read it from Settings or from the back buffer, as below.
    EXPECT_TRUE(device->Reset(PresentSettings{800, 600, 8, true}));
    EXPECT_EQ(device->Settings().multisampleSamples, 0);
    EXPECT_TRUE(device->Reset(PresentSettings{800, 600, 4, true}));
    EXPECT_EQ(device->Settings().multisampleSamples, 4);
    // Starts at -1 so that a call which never writes the count cannot pass. The width and height
    // pointers may be null when they are not wanted.
    int samples = -1;
    device->SurfaceSize(device->BackBuffer(), nullptr, nullptr, &samples);
    EXPECT_EQ(samples, 4);
}

TEST_F(RecordingDeviceTest, RefusedResetKeepsTheOldSettings) {
    // Makes the backend turn the reset down. The device must then keep reporting the 640 from
    // SetUp, and not the size it was asked for.
    recording->refuseReset = true;
    EXPECT_FALSE(device->Reset(PresentSettings{1024, 768, 0, true}));
    EXPECT_EQ(device->Settings().width, 640);
}

TEST_F(RecordingDeviceTest, PassStatesGoThroughTheCacheAndStaySet) {
    DrawOnce();
    // Read after EndEffect: ending the effect does not put the earlier values back. Later draws
    // inherit the pass's blending until something sets it again, and for the same reason the
    // second draw has nothing to send.
    EXPECT_EQ(device->GetRenderState(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(device->GetRenderState(RenderState::SrcBlend), std::uint32_t(Blend::SrcAlpha));
    recording->ClearCalls();
    DrawOnce();
    EXPECT_EQ(recording->Count("RenderState "), 0);
}

TEST_F(RecordingDeviceTest, ParametersAreSentOnlyWhenChanged) {
    int color = device->FindParameter(effect, "MaterialColor");
    ASSERT_GE(color, 0);
    EXPECT_EQ(device->FindParameter(effect, "Missing"), -1);
    const float red[4] = {1, 0, 0, 1};
    device->SetFloats(effect, color, red, 4);
    DrawOnce();
    EXPECT_TRUE(Has("Parameter " + std::to_string(effect.id) + " MaterialColor"));
    recording->ClearCalls();
    DrawOnce();
    EXPECT_EQ(recording->Count("Parameter "), 0);
    // Inside a pass a change reaches the program at CommitChanges.
    device->BeginEffect(effect, 0);
    device->BeginPass(0);
    recording->ClearCalls();
    // The values are the same red as before, yet one parameter is recorded. It is the call to
    // SetFloats that marks a parameter for sending, not a difference in its value.
    device->SetFloats(effect, color, red, 4);
    device->CommitChanges();
    EXPECT_EQ(recording->Count("Parameter "), 1);
    device->EndPass();
    device->EndEffect();
    // A count beyond the parameter is cut, a bad index ignored.
    const float many[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    device->SetFloats(effect, color, many, 8);
    // -1 is also what FindParameter returns for an unknown name, so its result can be passed on
    // without a check. The read below sees 4 as the last component: of the eight floats given, the
    // first four were kept.
    device->SetFloats(effect, -1, many, 8);
    float back[4] = {};
    ASSERT_TRUE(device->GetFloats(effect, color, back, 4));
    EXPECT_EQ(back[3], 4.0f);
}

TEST_F(RecordingDeviceTest, NothingIsDrawnWithoutAPassOrALayout) {
    DrawOnce();
    recording->ClearCalls();
    device->DrawPrimitive(Primitive::TriangleList, 0, 1);  // no effect begun
    device->BeginEffect(effect, 0);
    device->BeginPass(0);
    // An empty handle unbinds the layout. It is bound again before the next draw, so that the zero
    // primitive count is the only reason left to refuse that one.
    device->SetVertexLayout({});
    device->DrawPrimitive(Primitive::TriangleList, 0, 1);
    device->SetVertexLayout(layout);
    device->DrawPrimitive(Primitive::TriangleList, 0, 0);  // no primitives
    EXPECT_EQ(device->BeginEffect(effect, 7), 0);          // no such technique
    EXPECT_EQ(recording->Count("Draw "), 0);
}

TEST_F(RecordingDeviceTest, DrawsThatReadPastTheirDataAreRefused) {
    std::vector<std::string> traces;
    // Collects the device's trace lines. The exact count at the end shows that each refused draw
    // reports once and that accepted draws report nothing.
    device->SetTraceHandler([&](std::string_view line) { traces.emplace_back(line); });
    device->BeginEffect(effect, 0);
    device->BeginPass(0);
    recording->ClearCalls();
    device->DrawPrimitive(Primitive::TriangleList, 33, 1);  // vertices 33..35 of 36: fits
    // Needs vertices 34 to 36, but the last one in the buffer is 35.
    device->DrawPrimitive(Primitive::TriangleList, 34, 1);
    // 12 bytes of 16-bit indices make 6, so starting at index 4 would read 4 to 6, one past the
    // end.
    BufferHandle indices = device->CreateIndexBuffer(12, IndexFormat::U16, Usage::Static);
    device->SetIndices(indices);
    device->DrawIndexedPrimitive(Primitive::TriangleList, 0, 3, 1);  // indices 3..5 of 6: fits
    device->DrawIndexedPrimitive(Primitive::TriangleList, 0, 4, 1);
    const float vertices[3 * 3] = {};
    const std::uint16_t badIndices[3] = {0, 1, 3};
    // Three vertices allow indices 0 to 2, so the 3 is refused. For draws from memory the index
    // values themselves are checked, not just how many there are.
    device->DrawIndexedPrimitiveUP(Primitive::TriangleList, 3, 1, badIndices, IndexFormat::U16, vertices, 12);
    device->EndPass();
    device->EndEffect();
    EXPECT_EQ(recording->Count("Draw "), 2);
    EXPECT_EQ(traces.size(), 3u);
}

TEST_F(RecordingDeviceTest, DrawsFromMemoryStreamAndDiscardWhenTheBufferIsFull) {
    // Four vertices of seven floats, 28 bytes each: 16 for XYZRHW, 4 for the diffuse colour and 8
    // for one texture coordinate pair. This matches the stride passed to the draws.
    std::vector<float> quad(4 * 7, 0.0f);
    const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    device->SetVertexLayout(device->LayoutForFvf(fvf::XYZRHW | fvf::Diffuse | fvf::Tex1));
    device->BeginEffect(effect, 0);
    device->BeginPass(0);
    recording->ClearCalls();
    device->DrawIndexedPrimitiveUP(Primitive::TriangleList, 4, 2, indices, IndexFormat::U16, quad.data(), 28);
    // One write for the vertices and one for the indices.
    EXPECT_EQ(recording->Count("WriteBuffer "), 2);
    EXPECT_TRUE(Has("Draw TriangleList 6 indexed"));
    // 4 MiB of vertices in 1 MiB draws: the fifth starts the buffer again with a discard.
    std::vector<std::uint8_t> big(1u << 20, 0);
    recording->ClearCalls();
    // 1048576 / 28 / 3 rounds down to 12483 triangles, or 1048572 bytes, so each draw stays inside
    // `big`.
    for (int i = 0; i < 5; ++i) device->DrawPrimitiveUP(Primitive::TriangleList, int(big.size() / 28 / 3), big.data(), 28);
    int discards = 0;
    for (const std::string& call : recording->calls) discards += call.ends_with(" discard") ? 1 : 0;
    EXPECT_EQ(discards, 1);
    EXPECT_EQ(recording->Count("Draw TriangleList"), 5);
    // The caller's own stream source is back after a draw from memory.
    recording->ClearCalls();
    // The test changed the layout itself and so restores it itself. The stream source is
    // deliberately not set again: the draw below depends on the device having put back the one
    // from SetUp.
    device->SetVertexLayout(layout);
    device->DrawPrimitive(Primitive::TriangleList, 0, 1);
    EXPECT_TRUE(Has("Draw TriangleList 3"));
    device->EndPass();
    device->EndEffect();
}

TEST_F(RecordingDeviceTest, BufferLocksAreBoundsChecked) {
    BufferHandle buffer = device->CreateVertexBuffer(64, Usage::Dynamic);
    // A size of 0 means everything from the offset to the end, and at offset 64 nothing is left.
    // The next call asks for bytes 32 to 64 of a buffer whose last byte is 63.
    EXPECT_EQ(device->LockBuffer(buffer, 64, 0, Lock::None), nullptr);
    EXPECT_EQ(device->LockBuffer(buffer, 32, 33, Lock::None), nullptr);
    void* memory = device->LockBuffer(buffer, 32, 0, Lock::Discard);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(device->LockBuffer(buffer, 0, 4, Lock::None), nullptr);  // already locked
    recording->ClearCalls();
    device->UnlockBuffer(buffer);
    // The write is recorded at unlock, as offset 32 and size 32: the 0 given to the lock has
    // become the real length, and the discard flag is carried along.
    EXPECT_TRUE(Has("WriteBuffer " + std::to_string(buffer.id) + " 32 32 discard"));
    const std::uint8_t bytes[8] = {};
    // 60 + 8 runs past 64, while 56 + 8 ends exactly on it and is accepted.
    EXPECT_FALSE(device->UpdateBuffer(buffer, 60, bytes, 8));
    EXPECT_TRUE(device->UpdateBuffer(buffer, 56, bytes, 8));
    EXPECT_EQ(device->LockBuffer(BufferHandle{9999}, 0, 0, Lock::None), nullptr);
}

TEST_F(RecordingDeviceTest, TexturesRefuseBadDescriptionsAndCheckUploadSizes) {
    struct Case {
        TextureDesc desc;
        bool made;
    };
    // Each refused case has one thing wrong: a zero width, an unknown format, a depth format, a
    // cube that is not square, and a width over the limit. The last two ask for 0 levels, which is
    // valid and means a full mip chain.
    const Case cases[] = {
        {{TextureKind::Texture2D, Format::A8R8G8B8, 0, 4, 1, 1, Usage::Static}, false},
        {{TextureKind::Texture2D, Format::Unknown, 4, 4, 1, 1, Usage::Static}, false},
        {{TextureKind::Texture2D, Format::D24S8, 4, 4, 1, 1, Usage::Static}, false},
        {{TextureKind::Cube, Format::A8R8G8B8, 8, 4, 1, 1, Usage::Static}, false},
        {{TextureKind::Texture2D, Format::A8R8G8B8, 100000, 4, 1, 1, Usage::Static}, false},
        {{TextureKind::Texture2D, Format::DXT1, 8, 8, 1, 0, Usage::Static}, true},
        {{TextureKind::Volume, Format::A8R8G8B8, 4, 4, 4, 0, Usage::Static}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(bool(device->CreateTexture(c.desc)), c.made) << c.desc.width << "x" << c.desc.height;

    TextureHandle dxt = device->CreateTexture({TextureKind::Texture2D, Format::DXT1, 8, 8, 1, 0, Usage::Static});
    // The full chain for 8x8 is 8, 4, 2 and 1, so the valid levels are 0 to 3.
    EXPECT_EQ(device->Describe(dxt)->levels, 4);
    std::vector<std::uint8_t> blocks(4 * 8, 0);
    EXPECT_TRUE(device->UpdateTexture(dxt, 0, 0, blocks.data(), 32));   // 2x2 blocks of 8 bytes
    EXPECT_FALSE(device->UpdateTexture(dxt, 0, 0, blocks.data(), 31));
    EXPECT_TRUE(device->UpdateTexture(dxt, 0, 3, blocks.data(), 8));    // 1x1 still takes one block
    EXPECT_FALSE(device->UpdateTexture(dxt, 0, 4, blocks.data(), 8));   // no level 4
    EXPECT_FALSE(device->UpdateTexture(dxt, 1, 0, blocks.data(), 32));  // not a cube
}

TEST_F(RecordingDeviceTest, LockTextureKeepsTheContentsOfAStaticTexture) {
    TextureHandle t = device->CreateTexture({TextureKind::Texture2D, Format::A8R8G8B8, 2, 2, 1, 1, Usage::Static});
    const std::uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(device->UpdateTexture(t, 0, 0, pixels, 16));
    int pitch = 0;
    auto* memory = static_cast<std::uint8_t*>(device->LockTexture(t, 0, &pitch));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(pitch, 8);
    // The locked memory already holds the uploaded pixels, so a caller may change a single byte
    // and leave the rest. The pitch is 2 pixels of 4 bytes.
    EXPECT_EQ(memory[15], 16);
    memory[0] = 99;
    device->UnlockTexture(t);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(device->ReadTexture(t, 0, 0, &back));
    EXPECT_EQ(back[0], 99);
    EXPECT_EQ(back[1], 2);
}

TEST_F(RecordingDeviceTest, TargetsAndTheirViewport) {
    TextureHandle texture = device->CreateTexture({TextureKind::Cube, Format::A8R8G8B8, 64, 64, 1, 1, Usage::RenderTarget});
    SurfaceHandle face3 = device->TextureSurface(texture, 3);
    ASSERT_TRUE(face3);
    EXPECT_EQ(device->TextureSurface(texture, 3), face3);  // one surface per face
    // A cube has faces 0 to 5.
    EXPECT_FALSE(device->TextureSurface(texture, 6));
    device->SetRenderTarget(0, face3);
    // Binding target 0 also resets the viewport to the size of that surface, so a caller's own
    // viewport has to be set after the target.
    EXPECT_EQ(device->GetViewport().width, 64);
    EXPECT_EQ(device->GetRenderTarget(0), face3);
    SurfaceHandle depth = device->CreateDepthStencilSurface(640, 480, 0);
    device->SetRenderTarget(0, depth);  // a depth surface is no colour target
    EXPECT_EQ(device->GetRenderTarget(0), face3);
    device->SetDepthStencilSurface(depth);
    recording->ClearCalls();
    device->Clear(true, 0xFF00FF00u, true, 1.0f, false, 0);
    // The bound targets are recorded by the time of the clear, so a clear with no draw before it
    // still lands on the right surfaces.
    EXPECT_TRUE(Has("Targets " + std::to_string(face3.id) + " 0 " + std::to_string(depth.id)));
    EXPECT_TRUE(Has("Clear target 0xff00ff00 depth 1.000000"));
    // Destroying the texture takes its surfaces, and target 0 falls back to nothing bound.
    device->DestroyTexture(texture);
    // The old surface handle is now refused rather than describing a dead surface.
    EXPECT_FALSE(device->SurfaceSize(face3, nullptr, nullptr));
    device->SetRenderTarget(0, device->BackBuffer());
    EXPECT_EQ(device->GetViewport().width, 640);
    // A multisample count the caps do not offer gives no surface.
    EXPECT_FALSE(device->CreateRenderTargetSurface(64, 64, Format::A8R8G8B8, 8));
    EXPECT_TRUE(device->CreateRenderTargetSurface(64, 64, Format::A8R8G8B8, 4));
}

TEST_F(RecordingDeviceTest, StretchRectChecksRectangles) {
    SurfaceHandle target = device->CreateRenderTargetSurface(64, 64, Format::A8R8G8B8, 0);
    // One pixel wider than the 64x64 target. The rectangle is refused, not clipped to fit.
    Rect outside{0, 0, 65, 64};
    // Left and right are both 10, so it covers no pixels.
    Rect empty{10, 10, 10, 20};
    EXPECT_FALSE(device->StretchRect(device->BackBuffer(), nullptr, target, &outside, TextureFilter::Linear));
    EXPECT_FALSE(device->StretchRect(device->BackBuffer(), &empty, target, nullptr, TextureFilter::Linear));
    // Null rectangles stand for the whole surface, here scaling 640x480 down to 64x64.
    EXPECT_TRUE(device->StretchRect(device->BackBuffer(), nullptr, target, nullptr, TextureFilter::Linear));
    std::vector<std::uint8_t> pixels;
    EXPECT_FALSE(device->ReadPixels(target, Rect{0, 0, 65, 1}, &pixels));
}

}  // namespace
}  // namespace platform::gpu

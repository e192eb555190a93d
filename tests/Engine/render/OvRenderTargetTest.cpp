// Render targets over the recording device: where a 2-D target renders with and without
// multisampling, cube faces, failures that leave nothing behind, and targets that keep their
// objects' parameters (and their own addresses) across a mode change.

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"

namespace gpu = platform::gpu;
using namespace render_test;

namespace
{

class OvRenderTargetTest : public CanvasFixture
{
protected:
    // The size and sample count of a device surface, compared as a whole. Samples start at -1 so
    // that a query which filled in nothing is not mistaken for a surface with 0 samples.
    struct Surface
    {
        int width = 0, height = 0, samples = -1;
        bool operator==(const Surface&) const = default;
    };
    Surface Describe(gpu::SurfaceHandle surface)
    {
        Surface out;
        Device().SurfaceSize(surface, &out.width, &out.height, &out.samples);
        return out;
    }
};

TEST_F(OvRenderTargetTest, PlainTargetsRenderIntoTheirTextureAndMultisampledOnesThroughASurface)
{
    ASSERT_TRUE(Start());
    OvRenderTarget* plain = gRenderTargetManager.CreateTarget(256, 128, gpu::Format::A8R8G8B8, 0, 0);
    OvRenderTarget* multisampled = gRenderTargetManager.CreateTarget(320, 240, gpu::Format::A16B16G16R16F, 4, 0);
    ASSERT_TRUE(plain && multisampled);

    EXPECT_EQ(plain->created, 1);
    // Without multisampling the target draws straight into level 0 of its texture, so there is
    // nothing to resolve and the resolve surface stays empty.
    EXPECT_EQ(plain->surfaces[0], Device().TextureSurface(plain->texture, 0, 0));
    EXPECT_FALSE(plain->resolveSurfaces[0]);
    EXPECT_EQ(Device().Describe(plain->texture)->levels, 1);
    EXPECT_EQ(Device().Describe(plain->texture)->usage, gpu::Usage::RenderTarget);

    // With four samples the drawing goes to a surface of its own, and level 0 of the texture is
    // where the result is resolved to. The two handles must therefore differ.
    EXPECT_EQ(Describe(multisampled->surfaces[0]), (Surface{320, 240, 4}));
    EXPECT_EQ(multisampled->resolveSurfaces[0], Device().TextureSurface(multisampled->texture, 0, 0));
    EXPECT_FALSE(multisampled->surfaces[0] == multisampled->resolveSurfaces[0]);
    EXPECT_EQ(Device().Describe(multisampled->texture)->format, gpu::Format::A16B16G16R16F);

    multisampled->SetAsTarget(0, 5);  // the face means nothing to a 2-D target
    EXPECT_EQ(Device().GetRenderTarget(0), multisampled->surfaces[0]);
    plain->SetAsTarget(1, 0);
    EXPECT_EQ(Device().GetRenderTarget(1), plain->surfaces[0]);

    // A second creation of an existing target changes nothing.
    const gpu::TextureHandle texture = plain->texture;
    // Create2D on a created target returns true without looking at the new size or format: the
    // texture handle stays the same and the width remains 256, not 16.
    EXPECT_TRUE(plain->Create2D(16, 16, gpu::Format::R32F, 0, 0));
    EXPECT_EQ(plain->texture, texture);
    EXPECT_EQ(plain->width, 256);
}

TEST_F(OvRenderTargetTest, CubeTargetsSelectTheirFaceInDeviceOrder)
{
    ASSERT_TRUE(Start());
    OvRenderTarget* cube = gRenderTargetManager.CreateCubeTarget(64, gpu::Format::A8R8G8B8);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->isCube, 1);
    EXPECT_EQ(Device().Describe(cube->texture)->kind, gpu::TextureKind::Cube);
    // Face numbers are passed to the device unchanged, so surfaces[3] has to be the device's own
    // face 3.
    for (int face = 0; face < OvRenderTarget::kFaces; ++face)
        EXPECT_EQ(cube->surfaces[face], Device().TextureSurface(cube->texture, face, 0)) << face;
    cube->SetAsTarget(0, 3);
    EXPECT_EQ(Device().GetRenderTarget(0), cube->surfaces[3]);
    // Selecting a face also sets the viewport to the size of the cube.
    EXPECT_EQ(Device().GetViewport().width, 64);
    // A face outside the six leaves the target as it was.
    cube->SetAsTarget(0, 6);
    cube->SetAsTarget(0, -1);
    EXPECT_EQ(Device().GetRenderTarget(0), cube->surfaces[3]);
}

TEST_F(OvRenderTargetTest, FailedCreationsLeaveNothingBehind)
{
    ASSERT_TRUE(Start());
    // The counts are taken after Start, so whatever start-up itself created does not enter the
    // comparisons below.
    const int textures = recording->Count("CreateTexture");
    const int surfaces = recording->Count("CreateSurface");
    // Eight samples are not offered; a texture of no size and a cube of unknown format are refused.
    EXPECT_EQ(gRenderTargetManager.CreateTarget(64, 64, gpu::Format::A8R8G8B8, 8, 0), nullptr);
    EXPECT_EQ(gRenderTargetManager.CreateTarget(0, 64, gpu::Format::A8R8G8B8, 0, 0), nullptr);
    EXPECT_EQ(gRenderTargetManager.CreateTarget(0, 64, gpu::Format::A8R8G8B8, 4, 0), nullptr);
    EXPECT_EQ(gRenderTargetManager.CreateCubeTarget(32, gpu::Format::Unknown), nullptr);
    EXPECT_EQ(gRenderTargetManager.targets.Count(), 0);
    EXPECT_EQ(recording->Count("CreateTexture"), textures);
    // The multisampled surface made before the texture failed went again.
    EXPECT_EQ(recording->Count("CreateSurface") - surfaces, recording->Count("DestroySurface"));

    // A target whose creation failed keeps its parameters, and a rebuild from them fails alike.
    OvRenderTarget stranger;
    EXPECT_FALSE(stranger.Create2D(64, 32, gpu::Format::A8R8G8B8, 8, 0));
    EXPECT_EQ(stranger.width, 64);
    EXPECT_EQ(stranger.multisampleType, 8);
    // Recreate works from the stored 64 by 32 size and eight samples, so it meets the same refusal
    // and the target stays uncreated.
    EXPECT_FALSE(stranger.Recreate());
    EXPECT_EQ(stranger.created, 0);
    EXPECT_FALSE(stranger.texture);
    // The manager does not own this object, so the call must not free it. Neither this call nor
    // the one with null changes the list.
    gRenderTargetManager.DeleteTarget(&stranger);
    gRenderTargetManager.DeleteTarget(nullptr);
    EXPECT_EQ(gRenderTargetManager.targets.Count(), 0);
}

TEST_F(OvRenderTargetTest, TargetsSurviveAModeChangeWithTheirParameters)
{
    ASSERT_TRUE(Start());
    OvRenderTarget* plain = gRenderTargetManager.CreateTarget(256, 128, gpu::Format::G16R16F, 0, 0);
    OvRenderTarget* multisampled = gRenderTargetManager.CreateTarget(320, 240, gpu::Format::A8R8G8B8, 4, 0);
    OvRenderTarget* cube = gRenderTargetManager.CreateCubeTarget(32, gpu::Format::A8R8G8B8);
    ASSERT_TRUE(plain && multisampled && cube);
    // The texture handles are noted now because the mode change replaces them, while the target
    // objects stay where they are and callers may go on using their pointers.
    const gpu::TextureHandle before[3] = {plain->texture, multisampled->texture, cube->texture};

    ASSERT_TRUE(gRenderDevice.ChangeMode(800, 600, 0, 0, false, 1));
    ASSERT_EQ(gRenderTargetManager.targets.Count(), 3);
    // Same pointers at the same positions: the rebuild happens inside the existing objects, and
    // the list keeps its order.
    EXPECT_EQ(gRenderTargetManager.targets.At(0), plain);
    EXPECT_EQ(gRenderTargetManager.targets.At(2), cube);
    const OvRenderTarget* targets[3] = {plain, multisampled, cube};
    for (int index = 0; index < 3; ++index)
    {
        EXPECT_EQ(targets[index]->created, 1) << index;
        EXPECT_FALSE(targets[index]->texture == before[index]) << index;  // the old ones went with the loss
        EXPECT_EQ(Device().Describe(before[index]), nullptr) << index;
    }
    EXPECT_EQ(Device().Describe(plain->texture)->format, gpu::Format::G16R16F);
    // The stored parameters come back, including the sample count: 0 for the plain target and 4
    // for the multisampled one.
    EXPECT_EQ(Describe(plain->surfaces[0]), (Surface{256, 128, 0}));
    EXPECT_EQ(Describe(multisampled->surfaces[0]), (Surface{320, 240, 4}));
    EXPECT_EQ(multisampled->resolveSurfaces[0], Device().TextureSurface(multisampled->texture, 0, 0));
    // The face surfaces must be fetched again from the new texture, since those of the old one
    // went with it.
    EXPECT_EQ(cube->surfaces[3], Device().TextureSurface(cube->texture, 3, 0));

    // Deleting one target takes it out of the list and leaves the other two; its pointer must not
    // be used after this.
    gRenderTargetManager.DeleteTarget(multisampled);
    EXPECT_EQ(gRenderTargetManager.targets.Count(), 2);
    gRenderTargetManager.DeleteAll();
    EXPECT_EQ(gRenderTargetManager.targets.Count(), 0);
    EXPECT_EQ(Device().Describe(before[0]), nullptr);
}

TEST_F(OvRenderTargetTest, TargetsOutlivingTheirDeviceDoNotTouchTheNextOne)
{
    ASSERT_TRUE(Start());
    OvRenderTarget* target = gRenderTargetManager.CreateTarget(64, 64, gpu::Format::A8R8G8B8, 0, 0);
    ASSERT_NE(target, nullptr);
    // The device goes down while the manager still lists the target, whose texture belonged to
    // that device.
    gRenderDevice.Shutdown();
    ASSERT_TRUE(Start());
    // A texture on the second device gives a late release something to hit: if the new device
    // hands out the same handle values again, destroying the old target's handle would destroy
    // this texture.
    OvTexture* texture = gTextureManager.CreateTexture(64, 64, gpu::Format::A8R8G8B8, 0, OvPoolManaged, 1, true);
    ASSERT_NE(texture, nullptr);
    // Counted just before DeleteAll, so that only its own calls can make a difference.
    const int destroyed = recording->Count("DestroyTexture");
    gRenderTargetManager.DeleteAll();
    // DeleteAll has to drop the old target without asking the new device to destroy anything, and
    // the new texture must still be known to the device afterwards.
    EXPECT_EQ(recording->Count("DestroyTexture"), destroyed);
    EXPECT_NE(Device().Describe(texture->DeviceTexture()), nullptr);
}

}  // namespace

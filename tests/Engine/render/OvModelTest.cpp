/*
 * Checks the model code on the CPU: merged bounds, frame matrices, key sampling, looping,
 * instancing and the draws a model submits. The frame trees and meshes are built by the support
 * header, and the fixture swaps the shared submit hook for one that collects draws. Tests on frame
 * trees first call AdvanceAnimation, which gives the frames their combined matrices, and then read
 * bounds, matrices or draws. Static models skip that step and point at a mesh and a matrix owned
 * by the test.
 */
#include "Engine/render/OvModel.h"
#include "Engine/render/OvModelManager.h"
#include "tests/Engine/render/OvModelTestSupport.h"

#include "tests/Engine/render/OvExpectNear.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Records every draw item the models hand to the render list.
class OvModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The whole hook set is copied, not just submit, so tests may also replace frameTime or
        // resolvePreset and leave the restoring to TearDown.
        saved = OvModelHooks::Shared();
        OvModelHooks::Shared().submit = [this](const OvModelDraw& draw) { draws.push_back(draw); };
    }
    // The submit hook captures this fixture and must be gone before the fixture is destroyed.
    void TearDown() override { OvModelHooks::Shared() = saved; }

    OvModelHooks saved;
    std::vector<OvModelDraw> draws;
};

TEST_F(OvModelTest, ChildSpheresMergeIntoTheirParents)
{
    struct Case { OvVector3 parentCentre; float parentRadius; OvVector3 childCentre; float childRadius;
                  OvVector3 centre; float radius; const char* what; };
    // First row worked through: the spheres span x 3..5 and -1..1, together -1..5, hence centre 2
    // and radius 3. The last row has no direction between its centres, so a merge that normalises
    // their difference without a check would break there.
    const Case cases[] = {
        {{4, 0, 0}, 1, {0, 0, 0}, 1, {2, 0, 0}, 3, "apart: the sphere around both"},
        {{4, 0, 0}, 0, {0, 0, 0}, 1, {4, 0, 0}, 1, "a parent of radius 0 keeps its centre"},
        {{4, 0, 0}, 2, {0, 0, 0}, 0, {4, 0, 0}, 2, "a child of radius 0 adds nothing"},
        {{0, 0, 0}, 5, {1, 0, 0}, 1, {0, 0, 0}, 5, "a child inside its parent"},
        {{1, 0, 0}, 1, {0, 0, 0}, 5, {0, 0, 0}, 5, "a child holding its parent"},
        {{0, 0, 0}, 1, {0, 0, 0}, 3, {0, 0, 0}, 3, "equal centres"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OvModelFrame* root = MakeFrame("Root", {}, SphereMesh(c.parentCentre, c.parentRadius));
        root->AddChild(MakeFrame("Child", {}, SphereMesh(c.childCentre, c.childRadius)));
        OvModel model(true);
        model.SetFrames(root, nullptr);
        // The reset call with no time step sets up the frames' matrices from their stored
        // transformations. The bounds depend on them, so it comes before UpdateBounds.
        model.AdvanceAnimation(0, nullptr, true);
        model.UpdateBounds(false);
        ExpectNear(model.sphereCentre, c.centre);
        EXPECT_NEAR(model.sphereRadius, c.radius, 1e-4f);
        EXPECT_EQ(model.sphereCopyRadius, model.sphereRadius);
    }
}

TEST_F(OvModelTest, SiblingsMergeIntoTheParentNotIntoEachOther)
{
    // Root r 0 at the origin; two children at x = -4 and x = +4.
    OvModelFrame* root = MakeFrame("Root", {}, SphereMesh({0, 0, 0}, 0));
    root->AddChild(MakeFrame("Left", OvMatrixTranslation(-4, 0, 0), SphereMesh({0, 0, 0}, 1)));
    root->AddChild(MakeFrame("Right", OvMatrixTranslation(4, 0, 0), SphereMesh({0, 0, 0}, 1)));
    OvModel model(true);
    model.SetFrames(root, nullptr);
    model.AdvanceAnimation(0, nullptr, true);
    model.UpdateBounds(false);
    // Merging changes the parent; the child frame keeps its own sphere.
    EXPECT_NEAR(model.FindFrame("Left")->sphereRadius, 1, 1e-5f);
    // The right sibling first: the parent takes its radius at its own centre, then grows around the left.
    EXPECT_NEAR(model.sphereRadius, 3, 1e-4f);
    // After the right child the parent is radius 1 at the origin. Joined with the left one at x =
    // -4 it spans -5..1, so centre -2 and radius 3. The opposite order would end at +2.
    ExpectNear(model.sphereCentre, {-2, 0, 0});
}

TEST_F(OvModelTest, StaticBoundsFollowTheMatrixAndItsScale)
{
    auto mesh = SphereMesh({1, 0, 0}, 2);
    OvModel model(false);
    model.mesh = mesh.get();
    // The y scale of 3 leaves the centre alone, as its y is 0, but shows whether the radius
    // follows the scale.
    const OvMatrix placed = OvMatrixScaling(1, 3, 1) * OvMatrixTranslation(0, 0, 10);
    model.currentMatrix = &placed;
    model.UpdateBounds(false);
    ExpectNear(model.sphereCentre, {1, 0, 10});
    EXPECT_FLOAT_EQ(model.sphereRadius, 2);
    // With true the radius takes the largest axis scale, 2 * 3 = 6; with false above it stayed at
    // the mesh's 2.
    model.UpdateBounds(true);
    EXPECT_FLOAT_EQ(model.sphereRadius, 6);
    ExpectNear(model.sphereCopyCentre, {1, 0, 10});
}

TEST_F(OvModelTest, FrameMatricesAreDoubleBufferedAndCombinedWithTheParent)
{
    std::unique_ptr<OvModel> model(MakeBeacon());
    // Drops the beacon's tree and controller, so the frames set next move by their stored
    // transformations alone.
    model->SetFrames(nullptr, nullptr);
    OvModelFrame* root = MakeFrame("Root", OvMatrixTranslation(0, 0, 5));
    OvModelFrame* arm = MakeFrame("Arm", OvMatrixTranslation(1, 0, 0));
    arm->AddChild(MakeFrame("Hand", OvMatrixTranslation(0, 2, 0)));
    root->AddChild(arm);
    model->SetFrames(root, nullptr);
    OvModelFrame* hand = model->FindFrame("Hand");

    const OvMatrix parent = OvMatrixTranslation(100, 0, 0);
    // The hand's offsets add up along the chain: (0, 2, 0) + (1, 0, 0) + (0, 0, 5) + (100, 0, 0) =
    // (101, 2, 5).
    model->AdvanceAnimation(0.1f, &parent, true);
    ASSERT_NE(hand->currentMatrix, nullptr);
    EXPECT_EQ(hand->previousMatrix, hand->currentMatrix) << "a reset has no past";
    ExpectNear(hand->currentMatrix->Translation(), {101, 2, 5});

    // Remembered so the test can prove that the next advance writes the other buffer and leaves
    // this one as the past.
    const int32_t firstIndex = hand->CurrentIndex();
    const OvMatrix moved = OvMatrixTranslation(200, 0, 0);
    model->AdvanceAnimation(0.1f, &moved, false);
    EXPECT_NE(hand->CurrentIndex(), firstIndex);
    // Compares addresses: the previous matrix is the old buffer itself, not a copy of it.
    EXPECT_EQ(hand->previousMatrix, &hand->Combined(firstIndex));
    ExpectNear(hand->previousMatrix->Translation(), {101, 2, 5});
    ExpectNear(hand->currentMatrix->Translation(), {201, 2, 5});
    ExpectNear(model->FindFrame("Arm")->currentMatrix->Translation(), {201, 0, 5});
}

TEST(OvAnimationTest, KeysSampleAtBetweenAndPastTheirTimes)
{
    OvAnimationChannel channel;
    // Keys are a tick and a value. Tick 4 lies half way between 2 and 6, so x is 4; for the
    // rotation keys at 0 and 4, half way is tick 2, or 45 degrees.
    channel.positions = {{2, {0, 0, 0}}, {6, {8, 0, 0}}};
    channel.rotations = {{0, OvQuaternion{}}, {4, OvQuaternionRotationAxis({0, 0, 1}, kOvPi / 2)}};
    struct Case { float tick; OvVector3 position; OvVector3 xAxis; };
    const Case cases[] = {
        {0, {0, 0, 0}, {1, 0, 0}},                 // before the first position key: its value
        {2, {0, 0, 0}, {std::sqrt(0.5f), std::sqrt(0.5f), 0}},  // at a key; rotation half way
        {4, {4, 0, 0}, {0, 1, 0}},                 // between keys; on the last rotation key
        {9, {8, 0, 0}, {0, 1, 0}},                 // past the last: held
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tick);
        const OvMatrix m = channel.Sample(c.tick);
        ExpectNear(m.Translation(), c.position);
        // With row vectors, row 0 is where the x axis ends up.
        ExpectNear(m.Row(0), c.xAxis);
    }
    // Empty key lists contribute identity, and a lone key holds at later ticks: sampling at 5
    // gives the pure scale.
    OvAnimationChannel scaleOnly;
    scaleOnly.scales = {{0, {2, 2, 2}}};
    EXPECT_EQ(scaleOnly.Sample(5), OvMatrixScaling(2, 2, 2));
}

TEST_F(OvModelTest, ControllerLoopsAndScalesByTheFrameTime)
{
    std::unique_ptr<OvModel> model(MakeBeacon());
    OvModelFrame* lamp = model->FindFrame("Lamp");
    OvModelFrame* arm = model->FindFrame("Arm");
    // Half a second at 4 ticks a second. The arm turns 90 degrees in 4 ticks, so 45 here, and the
    // lamp has slid 2 units.
    model->AdvanceAnimation(0.5f, nullptr, true);  // tick 2
    ExpectNear(lamp->record.transformation.Translation(), {2, 0, 0});
    ExpectNear(arm->record.transformation.Translation(), {1, 0, 0});
    ExpectNear(arm->record.transformation.Row(0), OvNormalize({1, 0, -1}));  // an eighth of a turn
    // 0.5 + 3.5 seconds make 16 ticks, exactly the set's duration, which counts as tick 0 and not
    // as the held last key.
    model->AdvanceAnimation(3.5f, nullptr, false);  // tick 16: the loop starts again
    ExpectNear(lamp->record.transformation.Translation(), {0, 0, 0});
    ExpectNear(arm->record.transformation.Row(0), {1, 0, 0});

    // The hook's value multiplies the step: 2.0 * 0.5 is one second.
    OvModelHooks::Shared().frameTime = [] { return 0.5f; };
    model->AdvanceAnimation(2.0f, nullptr, false);  // one second of frame time: tick 4
    ExpectNear(lamp->record.transformation.Translation(), {4, 0, 0});
    ExpectNear(arm->record.transformation.Row(0), {0, 0, -1});  // a quarter turn about y
    ExpectNear(lamp->currentMatrix->Translation(), {4, 0, 0});
}

TEST_F(OvModelTest, InstancesAnimateIndependentlyAndShareMeshes)
{
    std::unique_ptr<OvModel> source(MakeBeacon());
    // Counted after the source exists, so the difference is the copy alone.
    const int32_t live = OvModel::LiveCount();
    std::unique_ptr<OvModel> copy(OvModelManager::Instance().CreateInstance(source.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(OvModel::LiveCount(), live + 1);
    EXPECT_EQ(OvModelManager::Instance().CreateInstance(nullptr), nullptr);
    EXPECT_TRUE(copy->IsAnimated());
    EXPECT_EQ(copy->name, source->name);
    ASSERT_NE(copy->Controller(), nullptr);
    EXPECT_NE(copy->FindFrame("Hand"), source->FindFrame("Hand"));
    // The parent links have to point into the copy's own tree, or the copy would combine its
    // matrices with the source's frames.
    EXPECT_EQ(copy->FindFrame("Hand")->Parent(), copy->FindFrame("Arm"));
    EXPECT_EQ(copy->FindFrame("Hand")->mesh, source->FindFrame("Hand")->mesh);

    source->AdvanceAnimation(0.5f, nullptr, true);
    // Half the source's time, tick 1 against tick 2: a shared controller or shared frames would
    // make the two lamps agree.
    copy->AdvanceAnimation(0.25f, nullptr, true);
    ExpectNear(source->FindFrame("Lamp")->record.transformation.Translation(), {2, 0, 0});
    ExpectNear(copy->FindFrame("Lamp")->record.transformation.Translation(), {1, 0, 0});

    // The copy outlives its source: the shared meshes stay with it.
    const OvMeshData* handMesh = copy->FindFrame("Hand")->mesh;
    source.reset();
    // Walks the meshes after the source is gone; if the source alone had kept them alive, this
    // would read freed memory.
    copy->UpdateBounds(true);
    EXPECT_EQ(copy->FindFrame("Hand")->mesh, handMesh);
    EXPECT_GT(copy->sphereRadius, 0.0f);
}

TEST_F(OvModelTest, SubmissionPresetsAndWorldMatrices)
{
    auto mesh = SphereMesh({0, 0, 0}, 1, 3);
    OvModel model(false);
    model.mesh = mesh.get();
    const OvMatrix placed = OvMatrixTranslation(5, 0, 0);
    model.currentMatrix = &placed;
    OvModelActor actor;
    actor.materialPreset = 7;

    model.Render(nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(draws.empty()) << "no actor, no draws";

    struct Case { int32_t preset; int32_t physicsType; int32_t drawnPreset; bool selection; OvVector3 at; };
    // The actor and selection presets are both drawn with the actor's own preset, 7, and differ in
    // the selection flag. Cloth ignores the model's matrix and is submitted at the origin.
    const Case cases[] = {
        {3, 0, 3, false, {5, 0, 0}},
        {kModelActorPreset, 0, 7, false, {5, 0, 0}},
        {kModelSelectionPreset, 0, 7, true, {5, 0, 0}},
        {3, OvModelActor::kClothPhysics, 3, false, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        draws.clear();
        actor.physicsType = c.physicsType;
        model.Render(nullptr, nullptr, &actor, c.preset);
        // One draw per subset, in subset order.
        ASSERT_EQ(draws.size(), 3u);
        for (int32_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(draws[i].subset, i);
            EXPECT_EQ(draws[i].preset, c.drawnPreset);
            EXPECT_EQ(draws[i].selection, c.selection);
            ExpectNear(draws[i].world.Translation(), c.at);
            EXPECT_EQ(draws[i].model, &model);
        }
    }
}

TEST_F(OvModelTest, AnimatedModelsSubmitEachFrameInTreeOrder)
{
    std::unique_ptr<OvModel> model(MakeBeacon());
    model->AdvanceAnimation(0, nullptr, true);
    OvModelActor actor;
    model->Render(nullptr, nullptr, &actor, 0);
    // Root (1 subset), Hand (2) under Arm, then Lamp (3), then Bulb (1): children before the next sibling.
    std::vector<const OvBaseModel*> expected = {model->FindFrame("Root"), model->FindFrame("Hand"),
                                                model->FindFrame("Hand"), model->FindFrame("Lamp"),
                                                model->FindFrame("Lamp"), model->FindFrame("Lamp"),
                                                model->FindFrame("Bulb")};
    ASSERT_EQ(draws.size(), expected.size());
    for (size_t i = 0; i < draws.size(); ++i)
    {
        // The draw names the frame, not the model that holds it. Arm has no mesh and so never
        // appears.
        EXPECT_EQ(draws[i].model, expected[i]) << i;
        EXPECT_EQ(draws[i].world, *static_cast<const OvModelFrame*>(expected[i])->currentMatrix);
    }

    std::vector<std::string> resolved;
    OvModelHooks::Shared().resolvePreset = [&](const OvMeshData& mesh, int32_t preset) {
        // Records the name of subset 0. The expected list has one entry per frame with a mesh, so
        // the hook runs once per mesh, not once per subset.
        resolved.push_back(std::string(mesh.presetNames[preset][0].Text()));
    };
    model->Update(4);
    EXPECT_EQ(resolved, (std::vector<std::string>{"Root.4.0", "Hand.4.0", "Lamp.4.0", "Bulb.4.0"}));
}
}  // namespace

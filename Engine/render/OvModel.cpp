/*
 * Draws a static mesh or an animated tree of frames and keeps the matrices and bounding spheres
 * this needs. In an animated model the controller advances the frames' transformations,
 * UpdateMatrices combines them down the tree, and UpdateBounds and Render then read the resulting
 * current matrices, so the advance has to come first. A static model uses the base class's single
 * mesh and matrix instead. Materials, frame time and drawing go through the shared hooks.
 */
#include "Engine/render/OvModel.h"

#include <algorithm>

OvModelHooks& OvModelHooks::Shared()
{
    static OvModelHooks hooks;
    return hooks;
}

// ---- Base --------------------------------------------------------------------------------------

namespace
{
const OvMatrix kIdentity;
}

const OvMatrix& OvBaseModel::CurrentOrIdentity() const
{
    return currentMatrix ? *currentMatrix : kIdentity;
}

void OvBaseModel::CopyFrom(const OvBaseModel& other)
{
    mesh = other.mesh;
}

void OvBaseModel::RefreshSphereCopy()
{
    sphereCopyCentre = sphereCentre;
    sphereCopyRadius = sphereRadius;
}

void OvBaseModel::UpdateBounds(bool scale)
{
    if (mesh)
    {
        const OvMatrix& m = CurrentOrIdentity();
        const float* centre = mesh->bounds.centre;
        sphereCentre = OvTransformCoord({centre[0], centre[1], centre[2]}, m);
        sphereRadius = mesh->bounds.radius;
        // The longest of the three axis rows is used so that the sphere still holds the mesh under
        // uneven scaling: axes of length 1, 2 and 3 turn a radius of 2 into 6.
        if (scale)
            sphereRadius *= std::max({OvLength(m.Row(0)), OvLength(m.Row(1)), OvLength(m.Row(2))});
    }
    RefreshSphereCopy();
}

void OvBaseModel::MergeSphere(const OvBaseModel& child)
{
    const float r1 = child.sphereRadius;
    const float r2 = sphereRadius;
    if (!(r1 > 0.0f))
        return;
    if (r2 == 0.0f)
    {
        sphereRadius = r1;
        return;
    }
    const OvVector3 c1 = child.sphereCentre;
    const OvVector3 c2 = sphereCentre;
    const float d = OvDistance(c1, c2);
    if (d + r2 <= r1)
    {
        // The child holds the parent (this also covers equal centres, where there is no direction).
        sphereCentre = c1;
        sphereRadius = r1;
        return;
    }
    // Half the span between the far sides of the two spheres. A parent at x = 0 with radius 2 and
    // a child at x = 5 with radius 1 reach from -2 to 6, so grown is 4 and the centre moves to 2.
    // When grown is not above r2 the child already lies inside. A distance of 0 cannot reach the
    // division: the test above takes it, or grown is below r2.
    const float grown = (r1 + r2 + d) / 2.0f;
    if (grown > r2)
    {
        const OvVector3 u = (c2 - c1) / d;
        sphereCentre = ((c1 - u * r1) + (c2 + u * r2)) * 0.5f;
        sphereRadius = grown;
    }
}

void OvBaseModel::Update(int32_t preset)
{
    const OvModelHooks& hooks = OvModelHooks::Shared();
    if (mesh && hooks.resolvePreset)
        hooks.resolvePreset(*mesh, preset);
}

void OvBaseModel::Render(void* /*context*/, const OvCamera* camera, const OvModelActor* actor, int32_t preset)
{
    const OvModelHooks& hooks = OvModelHooks::Shared();
    if (!actor || !mesh || !hooks.submit)
        return;
    OvModelDraw draw;
    draw.model = this;
    draw.actor = actor;
    draw.camera = camera;
    draw.selection = preset == kModelSelectionPreset;
    draw.preset = preset == kModelActorPreset || draw.selection ? actor->materialPreset : preset;
    draw.world = actor->physicsType == OvModelActor::kClothPhysics ? OvMatrix{} : CurrentOrIdentity();
    for (int32_t i = 0; i < mesh->subsetCount; ++i)
    {
        // One draw object is reused for all subsets, so a submit hook that keeps it has to copy
        // it.
        draw.subset = i;
        hooks.submit(draw);
    }
}

// ---- Frames ------------------------------------------------------------------------------------

void OvVisitFramesSiblingsFirst(OvModelFrame* frame, const std::function<void(OvModelFrame&)>& visit)
{
    // With A holding B and C, and B holding D, this visits A, B, C, D, while the depth-first walk
    // below gives A, B, D, C.
    if (!frame)
        return;
    visit(*frame);
    OvVisitFramesSiblingsFirst(frame->Sibling(), visit);
    OvVisitFramesSiblingsFirst(frame->FirstChild(), visit);
}

void OvVisitFramesDepthFirst(OvModelFrame* frame, const std::function<void(OvModelFrame&)>& visit)
{
    for (; frame; frame = frame->Sibling())
    {
        visit(*frame);
        OvVisitFramesDepthFirst(frame->FirstChild(), visit);
    }
}

OvModelFrame::OvModelFrame()
{
    record.owner = this;
}

OvModelFrame::~OvModelFrame()
{
    delete record.firstChild;
    // Siblings iteratively: a long chain must not nest destructor calls.
    OvModelFrame* next = record.sibling;
    record.sibling = nullptr;
    while (next)
    {
        OvModelFrame* after = next->record.sibling;
        // Cut first, or the deleted sibling's own destructor would free the rest of the chain that
        // this loop still walks.
        next->record.sibling = nullptr;
        delete next;
        next = after;
    }
}

// The child must not hang in another tree, because both would delete it. Siblings it already has
// come along, but their parent is not set.
void OvModelFrame::AddChild(OvModelFrame* child)
{
    child->parent = this;
    OvModelFrame** slot = &record.firstChild;
    while (*slot)
        slot = &(*slot)->record.sibling;
    *slot = child;
}

void OvModelFrame::CopyFrom(const OvBaseModel& other)
{
    OvBaseModel::CopyFrom(other);
    const auto* source = dynamic_cast<const OvModelFrame*>(&other);
    if (!source)
        return;
    record.name = source->record.name;
    record.transformation = source->record.transformation;
    record.meshContainer.reset();
    if (source->record.meshContainer)
    {
        record.meshContainer = std::make_unique<OvModelMeshContainer>(*source->record.meshContainer);
        // The container is copied but shares the mesh data, and mesh points at what this frame's
        // own container keeps alive. Without a container the pointer taken by the base copy is
        // dropped, since nothing here would hold its data.
        mesh = record.meshContainer->mesh.get();
    }
    else
    {
        mesh = nullptr;
    }
}

void OvModelFrame::UpdateBounds(bool scale)
{
    OvBaseModel::UpdateBounds(scale);
    if (OvModelFrame* child = record.firstChild)
    {
        // This call also runs through the child's later siblings, and each of them is merged into
        // this frame through the parent pointer. Only the first child is left to merge here.
        child->UpdateBounds(scale);
        MergeSphere(*child);
    }
    if (OvModelFrame* sibling = record.sibling)
    {
        sibling->UpdateBounds(scale);
        if (parent)
            parent->MergeSphere(*sibling);
    }
    // The base call copied the sphere before the children were merged in, so the copy is taken
    // again.
    RefreshSphereCopy();
}

void OvModelFrame::UpdateMatrices(const OvMatrix* parentMatrix, bool reset)
{
    const OvMatrix& parentOrIdentity = parentMatrix ? *parentMatrix : kIdentity;
    for (OvModelFrame* frame = this; frame; frame = frame->record.sibling)
    {
        // The flip below writes the other buffer, so previousMatrix keeps pointing at the last
        // step's value. On a reset both pointers name the new matrix, and no movement shows
        // between them.
        if (!reset)
            frame->previousMatrix = frame->currentMatrix;
        frame->currentIndex ^= 1;
        frame->combined[frame->currentIndex] = frame->record.transformation * parentOrIdentity;
        frame->currentMatrix = &frame->combined[frame->currentIndex];
        if (reset)
            frame->previousMatrix = frame->currentMatrix;
        if (frame->record.firstChild)
            frame->record.firstChild->UpdateMatrices(frame->currentMatrix, reset);
    }
}

// ---- Models ------------------------------------------------------------------------------------

OvModel::OvModel(bool isAnimated) : animated(isAnimated ? 1 : 0) {}

OvModel::~OvModel()
{
    controller.reset();
    delete rootFrame;
}

void OvModel::SetFrames(OvModelFrame* root, std::unique_ptr<OvAnimationController> newController)
{
    // The old controller was given addresses inside the frames, so it goes before they do. The new
    // one is registered last because FindFrameMatrix searches rootFrame.
    controller.reset();
    delete rootFrame;
    rootFrame = root;
    controller = std::move(newController);
    if (controller)
        controller->RegisterFrameMatrices(*this);
}

OvModelFrame* OvModel::FindFrame(const OvString& frameName) const
{
    OvModelFrame* found = nullptr;
    OvVisitFramesDepthFirst(rootFrame, [&](OvModelFrame& frame) {
        if (!found && frame.record.name == frameName)
            found = &frame;
    });
    return found;
}

OvMatrix* OvModel::FindFrameMatrix(const OvString& frameName)
{
    OvModelFrame* frame = FindFrame(frameName);
    return frame ? &frame->record.transformation : nullptr;
}

namespace
{
// A copy of `source`'s frame, its children and its later siblings, linked under `parent`.
OvModelFrame* CloneFrames(const OvModelFrame* source, OvModelFrame* parent)
{
    OvModelFrame* first = nullptr;
    OvModelFrame** slot = &first;
    for (; source; source = source->Sibling())
    {
        auto* copy = new OvModelFrame;
        copy->CopyFrom(*source);
        copy->parent = parent;
        copy->record.firstChild = CloneFrames(source->FirstChild(), copy);
        *slot = copy;
        slot = &copy->record.sibling;
    }
    return first;
}
}  // namespace

void OvModel::CopyFrom(const OvBaseModel& other)
{
    OvBaseModel::CopyFrom(other);
    const auto* source = dynamic_cast<const OvModel*>(&other);
    if (!source || !animated)
        return;
    name = source->name;
    // SetFrames registers the cloned controller with the copied tree, which ties it to this
    // model's frames and not to the source's.
    SetFrames(CloneFrames(source->rootFrame, nullptr), source->controller ? source->controller->Clone() : nullptr);
}

void OvModel::UpdateBounds(bool scale)
{
    if (!animated)
    {
        OvBaseModel::UpdateBounds(scale);
        return;
    }
    if (rootFrame)
    {
        // An animated model scales its spheres whatever the caller passes.
        rootFrame->UpdateBounds(true);
        sphereCentre = rootFrame->sphereCentre;
        sphereRadius = rootFrame->sphereRadius;
    }
    RefreshSphereCopy();
}

void OvModel::Update(int32_t preset)
{
    if (!animated)
    {
        OvBaseModel::Update(preset);
        return;
    }
    OvVisitFramesDepthFirst(rootFrame, [preset](OvModelFrame& frame) { frame.Update(preset); });
}

void OvModel::Render(void* context, const OvCamera* camera, const OvModelActor* actor, int32_t preset)
{
    if (!animated)
    {
        OvBaseModel::Render(context, camera, actor, preset);
        return;
    }
    OvVisitFramesDepthFirst(rootFrame,
                            [&](OvModelFrame& frame) { frame.OvBaseModel::Render(context, camera, actor, preset); });
}

void OvModel::AdvanceAnimation(float timeStep, const OvMatrix* parentMatrix, bool reset)
{
    if (!animated)
        return;
    if (controller)
    {
        const OvModelHooks& hooks = OvModelHooks::Shared();
        // The step is a factor on the frame time: 2 with a frame time of 0.02 advances by 0.04,
        // and without the hook the step is used as it is. This has to precede UpdateMatrices,
        // which would otherwise combine the last step's transformations.
        controller->AdvanceTime(timeStep * (hooks.frameTime ? hooks.frameTime() : 1.0f));
    }
    if (rootFrame)
        rootFrame->UpdateMatrices(parentMatrix, reset);
}

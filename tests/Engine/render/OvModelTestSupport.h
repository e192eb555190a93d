/*
 * Builds the inputs of the model tests: meshes, single frames, and a complete animated model
 * called the beacon. QuadMesh makes geometry that can be drawn, while SphereMesh sets just bounds
 * and a subset count. MakeFrame wraps either in a frame, and the frames are linked with AddChild
 * and handed to a model through SetFrames. Frames and the beacon come back as raw pointers, so the
 * caller has to pass them on or own them.
 */
#pragma once

// Small frame trees and meshes for the model tests.

#include "Engine/render/OvModel.h"

#include <memory>
#include <string>

// A mesh that is only bounds and subsets: enough for bounds and submission.
inline std::shared_ptr<OvMeshData> SphereMesh(const OvVector3& centre, float radius, int32_t subsets = 1)
{
    auto mesh = std::make_shared<OvMeshData>();
    mesh->bounds.centre[0] = centre.x;
    mesh->bounds.centre[1] = centre.y;
    mesh->bounds.centre[2] = centre.z;
    mesh->bounds.radius = radius;
    mesh->subsetCount = subsets;
    return mesh;
}

// A real drawable mesh: one quad per subset, presets named "<name>.<preset>.<subset>".
inline std::shared_ptr<OvMeshData> QuadMesh(const std::string& name, int32_t subsets)
{
    auto mesh = std::make_shared<OvMeshData>();
    for (int32_t s = 0; s < subsets; ++s)
    {
        // Quads lie 2 apart and are 1 wide: subset 0 covers x 0..1, subset 1 covers 2..3.
        const float x = static_cast<float>(s) * 2.0f;
        const float corners[4][2] = {{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}};
        // The first vertex of this quad, which its six indices are relative to. Indices are 16
        // bits wide, so a mesh can hold at most 65536 vertices.
        const uint16_t base = static_cast<uint16_t>(mesh->vertices.size());
        for (const auto& c : corners)
        {
            OvMeshVertex v{};
            v.position[0] = c[0];
            v.position[1] = c[1];
            v.normal[2] = -1.0f;
            v.uv0[0] = c[0];
            v.uv0[1] = c[1];
            mesh->vertices.push_back(v);
        }
        for (uint16_t i : {0, 1, 2, 0, 2, 3})
            mesh->indices.push_back(static_cast<uint16_t>(base + i));
        // One entry per triangle, and a quad has two.
        mesh->faceAttributes.push_back(static_cast<uint32_t>(s));
        mesh->faceAttributes.push_back(static_cast<uint32_t>(s));
    }
    ComputeMeshTangents(mesh->vertices, mesh->indices);
    // Needs the face attributes from the loop above. The subset count is not set by hand here, so
    // it comes from this step.
    BuildAttributeTable(*mesh);
    for (int32_t p = 0; p < kMeshPresetCount; ++p)
        for (int32_t s = 0; s < subsets; ++s)
            mesh->presetNames[p][s] = (name + "." + std::to_string(p) + "." + std::to_string(s)).c_str();
    mesh->bounds = ComputeMeshBounds(mesh->vertices);
    return mesh;
}

inline OvModelFrame* MakeFrame(const char* name, const OvMatrix& transformation = {},
                               std::shared_ptr<OvMeshData> mesh = nullptr)
{
    auto* frame = new OvModelFrame;
    frame->record.name = name;
    frame->record.transformation = transformation;
    // Without a mesh the frame gets no container and just passes its matrix on, like the beacon's
    // arm.
    if (mesh)
    {
        frame->record.meshContainer = std::make_unique<OvModelMeshContainer>();
        frame->record.meshContainer->name = name;
        frame->record.meshContainer->materialCount = mesh->subsetCount;
        frame->record.meshContainer->mesh = mesh;
        // A plain pointer to the same mesh; the container's shared pointer keeps it alive.
        frame->mesh = mesh.get();
    }
    return frame;
}

// Root > {Arm > Hand, Lamp > Bulb}; Arm spins about y over 4 seconds (4 ticks a second, 16
// ticks) and Lamp slides along x.
inline OvAnimationSets BeaconAnimation()
{
    OvAnimationChannel arm;
    arm.frameName = "Arm";
    // Quarter turns: a half turn between two keys has no shorter way round.
    for (int32_t quarter = 0; quarter <= 4; ++quarter)
        arm.rotations.push_back({4.0f * quarter, OvQuaternionRotationAxis({0, 1, 0}, quarter * kOvPi / 2)});
    // Repeats the frame's own offset: a channel without position keys samples to no translation,
    // which would pull the arm back to its parent.
    arm.positions = {{0, {1, 0, 0}}};
    OvAnimationChannel lamp;
    lamp.frameName = "Lamp";
    // The last key is at tick 4, so the lamp rests at x = 4 until the loop at 16 puts it back to
    // 0.
    lamp.positions = {{0, {0, 0, 0}}, {4, {4, 0, 0}}};
    OvAnimationSet set;
    set.name = "Spin";
    set.ticksPerSecond = 4;
    set.duration = 16;
    set.channels = {arm, lamp};
    return {set};
}

inline OvModel* MakeBeacon()
{
    OvModelFrame* root = MakeFrame("Root", {}, QuadMesh("Root", 1));
    OvModelFrame* arm = MakeFrame("Arm", OvMatrixTranslation(1, 0, 0));
    arm->AddChild(MakeFrame("Hand", OvMatrixTranslation(0, 2, 0), QuadMesh("Hand", 2)));
    OvModelFrame* lamp = MakeFrame("Lamp", {}, QuadMesh("Lamp", 3));
    lamp->AddChild(MakeFrame("Bulb", OvMatrixTranslation(0, 0, 1), QuadMesh("Bulb", 1)));
    root->AddChild(arm);
    root->AddChild(lamp);
    auto* model = new OvModel(true);
    model->name = "Models.Test.Beacon";
    // The controller belongs to this model, while the animation sets are held by a shared pointer.
    model->SetFrames(root, std::make_unique<OvAnimationController>(std::make_shared<OvAnimationSets>(BeaconAnimation())));
    return model;
}

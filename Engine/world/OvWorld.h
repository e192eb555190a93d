#pragma once

// The scene: it owns every actor added to it, gives out actor ids, sorts the actors into
// name-keyed maps by what they need each frame, runs the per-frame world update, renders itself
// through the world renderer and owns the scene octree.

#include "Engine/foundation/OvHashMap.h"
#include "Engine/foundation/OvList.h"
#include "Engine/foundation/OvString.h"

#include <cstdint>

class OvActor;
class OvSkyBox;
class OvCamera;
class OvFileStream;
class OvPathNode;
struct OvPathSegment;
struct OvVector3;
class OvSceneTree;
struct BoundingSphere;

using OvActorMap = OvHashMap<OvActor*>;

class OvWorld
{
public:
    // The editor's geometry and debug resources, loaded once by the first world (the game draws
    // none of them).
    static constexpr const char* kEditorMaterial = "MapEditor.Materials.Debug";
    static constexpr const char* kEditorFont = "*:12";
    static constexpr const char* kEditorModels[4] = {"MapEditor.Geometry.Box1m", "MapEditor.Geometry.Sphere1m",
                                                     "MapEditor.Geometry.PathNode", "MapEditor.Geometry.Light"};

    // Set while a world's destructor deletes its actors: game destructors then skip effects that
    // would touch other actors.
    static bool s_ShuttingDown;

    static constexpr float kOctreeHalfSize = 32768.0f;
    static constexpr float kOctreeCentre = -1024.0f;  // x, y and z alike
    static constexpr int32_t kOctreeDepthLimit = 10;

    OvWorld();
    // Collects a physics step still in flight before any actor goes.
    virtual ~OvWorld();
    OvWorld(const OvWorld&) = delete;
    OvWorld& operator=(const OvWorld&) = delete;

    // The game's map header; nothing here.
    virtual void OnLoadHeader(OvFileStream& stream, const OvString& mapName) {}
    virtual void OnSaveHeader(OvFileStream& stream) {}
    // The actor for a kind. Kinds without a class make nothing (null): their records follow
    // the base record and cannot be stepped over without their reader.
    virtual OvActor* CreateActor(int32_t kind);
    virtual void OnLoaded() {}
    // Sees every actor read from a map before it is added; may mark it for discard.
    virtual void OnActorLoaded(OvActor* actor) {}
    // The sky the world view draws behind everything; none here.
    virtual OvSkyBox* GetSkyBox() { return nullptr; }

    // Gives the actor the next id and its key name, enters it in the maps of its kind and
    // initialises it. Null, or an actor already in a world, is ignored.
    void AddActor(OvActor* actor);
    // Called by OvActor::Initialize: enters the actor in the per-frame maps it needs.
    void RegisterActor(OvActor* actor);
    // Takes the actor out of every map, the scene tree and the world, and deletes its body.
    // False for null or an actor of another world.
    bool RemoveActor(OvActor* actor);
    // Queues a killed actor for deletion at the end of the update.
    void QueueDeletion(OvActor* actor);
    // The timed map, for an actor that got a lifetime.
    void EnterTimed(OvActor* actor);
    void LeaveMoving(OvActor* actor);

    // One world tick: lifetimes, physics pull, Control, Update, then deferred deletion.
    void Update();
    // Draws the world for one camera through the host's world renderer.
    void Render(OvCamera& camera);

    // The first actor, in map order, whose name (not key name) is exactly `text`.
    OvActor* FindActorByName(const OvString& text) const;

    // Reads one actor record of `kind` from a map stream and adds the actor. False, with a
    // trace, when the kind has no class or its record is cut short: the stream cannot be read
    // further, and the actors read before stay.
    bool ReadActor(OvFileStream& stream, int32_t kind);

    // Path network (OvPathNetwork.cpp). Links the path nodes into one closed lap and gives every
    // node reached its lap fraction; with `createDefault` a world without nodes gets one at the
    // origin.
    void BuildPathNetwork(bool createDefault);
    // The first node of the path-nodes map with that id, or null.
    OvPathNode* FindPathNodeById(int32_t pathId) const;
    // The node of smallest id above `afterId` (of `linkKind` unless it is negative); none when
    // `highestId` is 1 or more and the result lies above it.
    OvPathNode* FindNextPathNode(int32_t afterId, int32_t linkKind, int32_t highestId) const;
    // The node that governs `position`, searched from `hint` when given; null without a network.
    OvPathNode* FindNearestPathNode(const OvVector3& position, OvPathNode* hint);
    OvPathSegment GetPathSegment(const OvVector3& position, OvPathNode* hint);

    // Portals (OvWorldPortals.cpp). Before each camera's render: an enabled portal is active unless
    // another enabled portal separates it from the camera (unbounded portals are tested only
    // against unbounded ones).
    void SetupPortals(const OvVector3& cameraPosition);
    // False when an active portal hides the sphere from the camera; always true with portal
    // culling off.
    bool IsVisibleThroughPortals(const BoundingSphere& sphere, const OvVector3& cameraPosition) const;

    OvSceneTree* GetSceneTree() const { return sceneTree; }
    const OvActorMap& AllActors() const { return allActors; }
    const OvActorMap& ControlActors() const { return controlActors; }
    const OvActorMap& UpdateActors() const { return updateActors; }
    const OvActorMap& TimedActors() const { return timedActors; }
    const OvActorMap& MovingActors() const { return movingActors; }
    const OvActorMap& Portals() const { return portals; }
    const OvActorMap& Lights() const { return lights; }
    const OvActorMap& RegisteredLights() const { return registeredLights; }
    const OvActorMap& PathNodes() const { return pathNodes; }
    int32_t PendingDeletionCount() const { return pendingDeletion.Count(); }

    // Whether the process's first world found each editor resource (never drawn by the game).
    static bool EditorResourcesLoaded();
    // Deletes the editor models before the renderer goes; the next world loads them again.
    static void ReleaseEditorResources();

    int32_t version = 0;
    int32_t lastActorId = 0;
    uint64_t frameCounter = 0;
    float worldTime = 0.0f;
    OvFileStream* loadStream = nullptr;
    uint8_t loaded = 0;
    uint8_t loading = 0;
    float renderDistance1 = 500.0f;
    float renderDistance2 = 1000.0f;
    float renderDistance1Squared = 0.0f;
    float renderDistance2Squared = 0.0f;
    uint8_t deferredDeletion = 1;
    float octreeHalfSize = kOctreeHalfSize;
    float octreeCentre = kOctreeCentre;
    int32_t octreeDepthLimit = kOctreeDepthLimit;
    float loadProgress = 0.0f;
    OvActor* startPathNode = nullptr;
    float pathLength = 0.0f;
    uint8_t allLights = 0;
    uint8_t lightKindSwitch = 0;
    uint8_t portalCulling = 1;

private:
    void UpdateLifetimes(float frameTime);
    void PullMovingActors();
    void RunControl();
    void RunUpdate();
    void DeletePendingActors();

    OvList<OvActor*> pendingDeletion;
    OvActorMap allActors;
    OvActorMap controlActors;
    OvActorMap updateActors;
    OvActorMap timedActors;
    OvActorMap movingActors;
    OvActorMap portals;
    OvActorMap lights;
    OvActorMap registeredLights;
    OvActorMap pathNodes;
    OvSceneTree* sceneTree = nullptr;
};

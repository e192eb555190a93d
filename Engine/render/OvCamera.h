#pragma once

#include <array>
#include <cstdint>

#include "Engine/render/OvFrustum.h"

// One past state of a camera, kept for the motion-blur set-up: 24 floats in this order.
struct OvCameraRecord
{
    OvVector3 position;
    OvMatrix rotation;  // the camera rotation of the update before the one that recorded it
    float fieldOfView = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    float aspectRatio = 0.0f;
    float time = 0.0f;
};
static_assert(sizeof(OvCameraRecord) == 24 * sizeof(float));

// A perspective camera: position, view direction and up turned into the view, projection and
// view-projection of a frame, the culling frustum, two camera-facing rotations for billboards and
// a ring of recent states.
class OvCamera
{
public:
    static constexpr int32_t kHistorySize = 1000;

    explicit OvCamera(OvViewContext& context = OvViewContext::Shared());
    OvCamera(const OvCamera&) = default;
    OvCamera& operator=(const OvCamera&) = default;

    // Rebuilds everything from position, direction and up; once per frame after the owner moved
    // the camera. The direction is expected to be a unit vector.
    virtual void Update();

    // Store and rebuild the projection at once; the view-projection follows at the next Update.
    void SetFov(float angle);
    void SetNearPlane(float distance);
    void SetFarPlane(float distance);
    void SetProjection(float fov, float nearDistance, float farDistance, float aspect);

    // The history from oldest to newest: Record(0) is the oldest, Record(HistoryCount() - 1) the newest.
    int32_t HistoryCount() const { return (historyTail - historyHead + kHistorySize) % kHistorySize; }
    const OvCameraRecord& Record(int32_t age) const
    {
        return history[(historyHead + 1 + age) % kHistorySize];
    }

    float fieldOfView = 0.7853982f;
    float nearPlane = 1.0f;
    float farPlane = 1000.0f;
    float aspectRatio = 0.0f;  // exactly 0 takes the device's aspect ratio
    OvFrustum frustum;
    OvVector3 position{0.0f, 0.0f, 0.0f};
    OvVector3 direction{0.0f, 0.0f, 1.0f};
    OvVector3 up{0.0f, 1.0f, 0.0f};
    OvVector3 target{0.0f, 0.0f, 1.0f};
    OvMatrix view, projection, viewProjection;
    OvMatrix cameraRotation;          // rows right, up, forward
    OvMatrix uprightCameraRotation;   // the same about the world's y axis
    uint8_t historyReset = 1;
    std::array<OvCameraRecord, kHistorySize> history{};
    int32_t historyHead = 0;
    int32_t historyTail = 0;

protected:
    void BuildProjection();
    void RecordHistory();

    OvViewContext* context;
};

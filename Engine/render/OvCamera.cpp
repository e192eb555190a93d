/*
 * Turns a camera's position, direction and lens into the matrices and frustum used for drawing.
 * Setters rebuild the projection at once, but the view, the combined matrix and the frustum stay
 * old until Update. Update also keeps a ring of past camera states, stamped with the context's
 * total time.
 */
#include "Engine/render/OvCamera.h"

namespace
{
constexpr float kParallel = 1e-6f;

// Rows (right, 0), (right-handed up, 0), (forward, 0), (0, 0, 0, 1). When up is parallel to the
// direction the cross product is empty: the right vector of `fallbackUp` is used instead, and the
// world's x axis when that is parallel too.
OvMatrix FacingRotation(const OvVector3& up, const OvVector3& direction, const OvVector3& fallbackUp)
{
    OvVector3 right = OvCross(up, direction);
    if (OvLength(right) <= kParallel)
        right = OvCross(fallbackUp, direction);
    right = OvLength(right) > kParallel ? OvNormalize(right) : OvVector3{1.0f, 0.0f, 0.0f};
    OvMatrix rotation;
    rotation.SetRow(0, right);
    // Of unit length only if `direction` is. Up y and direction z give right x and this row y, the
    // identity.
    rotation.SetRow(1, OvCross(direction, right));
    rotation.SetRow(2, direction);
    return rotation;
}

// Opposite vectors count as parallel, and so does a zero vector.
bool IsParallel(const OvVector3& a, const OvVector3& b)
{
    return OvLength(OvCross(a, b)) <= kParallel;
}
}  // namespace

OvCamera::OvCamera(OvViewContext& viewContext) : context(&viewContext)
{
    BuildProjection();
}

void OvCamera::BuildProjection()
{
    // An aspect ratio of 0 means the camera follows the view context's.
    const float aspect = aspectRatio == 0.0f ? context->aspectRatio : aspectRatio;
    projection = OvMatrixPerspectiveFovLH(fieldOfView, aspect, nearPlane, farPlane);
}

void OvCamera::SetFov(float angle)
{
    fieldOfView = angle;
    BuildProjection();
}

void OvCamera::SetNearPlane(float distance)
{
    nearPlane = distance;
    BuildProjection();
}

void OvCamera::SetFarPlane(float distance)
{
    farPlane = distance;
    BuildProjection();
}

void OvCamera::SetProjection(float fov, float nearDistance, float farDistance, float aspect)
{
    fieldOfView = fov;
    nearPlane = nearDistance;
    farPlane = farDistance;
    aspectRatio = aspect;
    BuildProjection();
}

void OvCamera::RecordHistory()
{
    const float now = context->totalTime;
    // Keeps one record per time value, however often Update runs; equal indices mean an empty
    // ring.
    if (historyHead != historyTail && history[historyTail].time == now)
        return;
    historyTail = (historyTail + 1) % kHistorySize;
    // A full ring drops its oldest record: with 4 slots, head 0 and tail 3 become head 1 and tail
    // 0.
    if (historyTail == historyHead)
        historyHead = (historyHead + 1) % kHistorySize;
    OvCameraRecord& record = history[historyTail];
    record.position = position;
    record.rotation = cameraRotation;
    record.fieldOfView = fieldOfView;
    record.nearPlane = nearPlane;
    record.farPlane = farPlane;
    record.aspectRatio = aspectRatio;
    record.time = now;
}

void OvCamera::Update()
{
    if (!historyReset)
        RecordHistory();

    // A look-at with up along the view has no sideways axis; borrow the world's y (or z) as up.
    const OvVector3 worldUp{0.0f, 1.0f, 0.0f};
    const OvVector3 worldForward{0.0f, 0.0f, 1.0f};
    OvVector3 viewUp = up;
    if (IsParallel(viewUp, direction))
        viewUp = IsParallel(worldUp, direction) ? worldForward : worldUp;

    target = position + direction;
    view = OvMatrixLookAtLH(position, target, viewUp);
    // Must come before the product and the frustum, which both use the projection.
    if (context->projectionRebuild)
        BuildProjection();
    viewProjection = view * projection;

    // Recording was skipped above, so the ring stays empty until the next Update.
    if (historyReset)
    {
        historyHead = historyTail = 0;
        historyReset = 0;
    }

    frustum.Build(position, view, projection, *context);

    cameraRotation = FacingRotation(up, direction, viewUp);
    // Looking straight up or down, the world's y gives no sideways axis, so the camera's own up
    // steps in.
    uprightCameraRotation = FacingRotation(worldUp, direction, up);
}

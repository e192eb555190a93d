/*
 * Holds the sky model by name and owns the loaded instance. Deserialize only fills in the name and
 * render type; Load must follow to replace the model.
 */
#include "Engine/world/OvSkyBox.h"

#include "Engine/foundation/OvDebug.h"
#include "Engine/foundation/OvFileStream.h"
#include "Engine/world/OvRecordInput.h"
#include "Engine/world/OvWorldHost.h"

OvSkyBox::~OvSkyBox()
{
    delete model;
}

void OvSkyBox::Load()
{
    delete model;
    // Cleared at once, since without a name or a host nothing below assigns it and the deleted
    // model would stay referenced.
    model = nullptr;
    if (modelName.IsEmpty())
        return;
    if (OvWorldHost* host = OvGetWorldHost())
        model = host->LoadModel(modelName, 0);
    if (!model)
        OvDebugTrace("MISSING MODEL: %s\n", modelName.Text());
}

void OvSkyBox::Serialize(OvFileStream& stream) const
{
    stream.WriteInt32(kRecordVersion);
    stream.WriteString(modelName);
    stream.WriteInt32(renderType);
}

bool OvSkyBox::Deserialize(OvFileStream& stream)
{
    OvRecordInput in(stream);
    const int32_t version = in.Int32();
    if (version == 1 || version == 2)
        modelName = in.String();
    // A version 1 record leaves the render type as it was.
    if (version == 2)
        renderType = in.Int32();
    return in.Ok();
}

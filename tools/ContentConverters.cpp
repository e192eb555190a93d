/*
 * Gathers the registration functions of the single converters into one call, which the
 * ContentBuilder constructor makes, so a new builder knows them from the start.
 */
#include "tools/ContentBuilder.h"

// These are declared by hand, not through headers, so each must match its definition exactly; a
// mismatch or a missing definition shows only when linking. A new kind needs a declaration here
// and a call below.
void RegisterIniConverter(ContentBuilder& builder);
void RegisterSoundConverter(ContentBuilder& builder);
void RegisterShaderConverter(ContentBuilder& builder);
void RegisterTextureConverter(ContentBuilder& builder);
void RegisterAnimodelConverter(ContentBuilder& builder);
void RegisterMeshMaterialConverters(ContentBuilder& builder);
void RegisterMapConverter(ContentBuilder& builder);
void RegisterPictureConverter(ContentBuilder& builder);
void RegisterPosterConverter(ContentBuilder& builder);
void RegisterSkinConverter(ContentBuilder& builder);
void RegisterVistaConverter(ContentBuilder& builder);
void RegisterTrackTextureConverters(ContentBuilder& builder);
void RegisterGrainConverter(ContentBuilder& builder);
void RegisterParticleConverters(ContentBuilder& builder);
void RegisterHudPictureConverter(ContentBuilder& builder);
void RegisterLightConverter(ContentBuilder& builder);

// Sources packed as they are need no converter: their extension names their resource type. The
// ones registered here check or transform their sources first.
void RegisterContentConverters(ContentBuilder& builder)
{
    // Order matters only if two of these register the same extension: Register drops the earlier
    // converter and the later one stays.
    RegisterIniConverter(builder);
    RegisterSoundConverter(builder);
    RegisterShaderConverter(builder);
    RegisterTextureConverter(builder);
    RegisterAnimodelConverter(builder);
    RegisterMeshMaterialConverters(builder);
    RegisterMapConverter(builder);
    RegisterPictureConverter(builder);
    RegisterPosterConverter(builder);
    RegisterSkinConverter(builder);
    RegisterVistaConverter(builder);
    RegisterTrackTextureConverters(builder);
    RegisterGrainConverter(builder);
    RegisterParticleConverters(builder);
    RegisterHudPictureConverter(builder);
    RegisterLightConverter(builder);
}

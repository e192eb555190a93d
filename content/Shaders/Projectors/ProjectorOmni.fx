// An omni projector's light over the opaque draws it reaches: the projector material's cube on
// stage 4, looked up by the direction from the light, fading out to the light's range, on the
// faces turned towards the light.
@sampler ProjectorCube 4
@common
uniform samplerCube ProjectorCube;
uniform mat4 WorldMatrix;
uniform mat4 WorldViewProj;
uniform vec4 MaterialColor = vec4(1.0, 1.0, 1.0, 1.0);
uniform float MaterialStrength = 1.0;
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
layout(location = KORV_ATTR_NORMAL0) in vec3 Normal;
out vec3 vFromLight;
out float vFacing;
void main() {
    vec4 world = WorldMatrix * vec4(Position, 1.0);
    vFromLight = world.xyz - ProjectorPosition.xyz;
    vFacing = max(dot(normalize(mat3(WorldMatrix) * Normal), normalize(-vFromLight)), 0.0);
    gl_Position = korvClip(WorldViewProj * vec4(Position, 1.0));
}
@fragment
in vec3 vFromLight;
in float vFacing;
void main() {
    // The light's range travels in the direction's w.
    float falloff = clamp(1.0 - length(vFromLight) * ProjectorDirection.w, 0.0, 1.0);
    // The cube turns with the light: the lookup is in the light's own axes.
    vec3 direction = (vec4(vFromLight, 0.0) * ProjectorMatrix).xyz;
    vec4 pattern = texture(ProjectorCube, direction) * MaterialColor;
    float strength = MaterialStrength * falloff * vFacing;
    korvOutput(vec4(pattern.rgb * strength, pattern.a * strength));
}
@technique Default
@pass

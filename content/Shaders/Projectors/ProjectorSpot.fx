// A spot projector's light over the opaque draws it reaches: the projector material's pattern on
// stage 6 through the light's projector matrix (world to the light's clip space), on the faces
// turned towards the light, fading out to the light's range (carried in the direction's w, as for
// omni projectors). Outside the pattern the border colour (0) adds nothing.
@sampler ProjectorMap 6
@common
uniform sampler2D ProjectorMap;
uniform mat4 WorldMatrix;
uniform mat4 WorldViewProj;
uniform vec4 MaterialColor = vec4(1.0, 1.0, 1.0, 1.0);
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
layout(location = KORV_ATTR_NORMAL0) in vec3 Normal;
out vec4 vProjected;
out vec3 vToLight;
out float vFacing;
void main() {
    vec4 world = WorldMatrix * vec4(Position, 1.0);
    vProjected = ProjectorMatrix * world;
    vToLight = ProjectorPosition.xyz - world.xyz;
    vFacing = max(dot(normalize(mat3(WorldMatrix) * Normal), normalize(vToLight)), 0.0);
    gl_Position = korvClip(WorldViewProj * vec4(Position, 1.0));
}
@fragment
in vec4 vProjected;
in vec3 vToLight;
in float vFacing;
void main() {
    // Behind the projector, beyond its range and outside its cone nothing is lit: those pixels
    // are dropped before the pattern is read or blended (most of a tube a projector is offered).
    float falloff = clamp(1.0 - length(vToLight) * ProjectorDirection.w, 0.0, 1.0);
    float front = vProjected.w > 0.0 ? vFacing * falloff : 0.0;
    vec2 uv = vProjected.xy / max(vProjected.w, 1e-4) * vec2(0.5, -0.5) + 0.5;
    if (front <= 0.0 || any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))))
        discard;
    vec4 pattern = texture(ProjectorMap, uv) * MaterialColor;
    korvOutput(vec4(pattern.rgb * front, pattern.a * front));
}
@technique Default
@pass

// A see-through shell: the base texture on stage 0 times the material colour, unlit, its alpha
// falling off towards the silhouette (where the surface turns away from the eye), so glows and
// force fields fade at their edges.
@sampler BaseMap 0
@common
uniform sampler2D BaseMap;
uniform mat4 WorldMatrix;
uniform mat4 WorldViewProj;
uniform vec4 MaterialColor = vec4(1.0, 1.0, 1.0, 1.0);
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
layout(location = KORV_ATTR_NORMAL0) in vec3 Normal;
layout(location = KORV_ATTR_TEXCOORD0) in vec2 TexCoord;
out vec2 vUv;
out float vFacing;
void main() {
    vec4 world = WorldMatrix * vec4(Position, 1.0);
    vec3 normal = normalize(mat3(WorldMatrix) * Normal);
    vFacing = abs(dot(normal, normalize(CameraPosition.xyz - world.xyz)));
    vUv = TexCoord;
    gl_Position = korvClip(WorldViewProj * vec4(Position, 1.0));
}
@fragment
in vec2 vUv;
in float vFacing;
void main() {
    vec4 colour = texture(BaseMap, vUv) * MaterialColor;
    korvOutput(vec4(colour.rgb, colour.a * vFacing * vFacing));
}
@technique Default
@pass

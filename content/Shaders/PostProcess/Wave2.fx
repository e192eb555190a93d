// Jammed systems: the picture wobbles sideways in horizontal bands and a little up and down,
// moving with ElapsedTime (shared).
@sampler Source 0
@common
uniform sampler2D Source;
@vertex
layout(location = KORV_ATTR_POSITION0) in vec4 Position;
layout(location = KORV_ATTR_TEXCOORD0) in vec2 TexCoord;
out vec2 vUv;
void main() {
    vUv = TexCoord;
    gl_Position = korvPixelToClip(Position);
}
@fragment
in vec2 vUv;
void main() {
    vec2 offset = vec2(sin(vUv.y * 30.0 + ElapsedTime * 6.0) * 0.008, cos(vUv.x * 18.0 + ElapsedTime * 4.0) * 0.004);
    korvOutput(vec4(texture(Source, clamp(vUv + offset, 0.0, 1.0)).rgb, 1.0));
}
@technique Default
@pass
@state ZEnable 0
@state CullMode 1

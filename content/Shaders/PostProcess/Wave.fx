// The translocator's ripple: rings running out from the centre of the screen push the picture
// along their radius, moving with ElapsedTime (shared).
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
    vec2 fromCentre = vUv - vec2(0.5);
    float radius = length(fromCentre);
    float ring = sin(radius * 40.0 - ElapsedTime * 8.0) * 0.012;
    vec2 dir = radius > 0.0001 ? fromCentre / radius : vec2(0.0);
    korvOutput(vec4(texture(Source, clamp(vUv + dir * ring, 0.0, 1.0)).rgb, 1.0));
}
@technique Default
@pass
@state ZEnable 0
@state CullMode 1

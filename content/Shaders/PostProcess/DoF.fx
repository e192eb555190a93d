// Depth of field: twelve taps ("filterTaps", in texture units) spread by the circle of confusion,
// from the view depth the velocity pass wrote into the red channel of the velocity target
// (stage 7): |depth - FocalDist| x FocalRange (2 / range, shared), at most 1, times MaxCoC (shared,
// in pixels). Depth 0 (nothing drawn, or a target of zeros) leaves the pixel as it is.
@sampler Source 0
@sampler Velocity 7
@common
uniform sampler2D Source;
uniform sampler2D Velocity;
uniform vec4 filterTaps[12];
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
    float depth = texture(Velocity, vUv).r;
    float radius = depth > 0.0 ? clamp(abs(depth - FocalDist) * FocalRange, 0.0, 1.0) * MaxCoC : 0.0;
    vec3 sum = texture(Source, vUv).rgb;
    for (int i = 0; i < 12; ++i)
        sum += texture(Source, vUv + filterTaps[i].xy * radius).rgb;
    korvOutput(vec4(sum / 13.0, 1.0));
}
@technique Default
@pass
@state ZEnable 0
@state CullMode 1

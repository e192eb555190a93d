// Refraction: the picture read through the distortion texture (stage 4, red and green around 0.5),
// which drifts with ElapsedTime x RefractionSpeed; RefractionStrength (shared) is the offset in
// texture units. The chain draws it only over the pixels refracting materials marked.
@sampler Source 0
@sampler Distortion 4
@common
uniform sampler2D Source;
uniform sampler2D Distortion;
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
    vec2 drift = vec2(ElapsedTime * RefractionSpeed);
    vec2 offset = (texture(Distortion, vUv * 4.0 + drift).rg - 0.5) * 2.0 * RefractionStrength;
    korvOutput(vec4(texture(Source, vUv + offset).rgb, 1.0));
}
@technique Default
@pass
@state ZEnable 0
@state CullMode 1

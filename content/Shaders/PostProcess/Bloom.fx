// Bloom in three passes: the bright parts of the picture into the half target, a blur of them into
// the quarter target, then the picture (stage 1) with the blurred glow added into a full target.
// BloomScale (shared) scales the glow; PPParam is unused.
@sampler Source 0
@sampler Picture 1
@common
uniform sampler2D Source;
uniform sampler2D Picture;
@vertex
layout(location = KORV_ATTR_POSITION0) in vec4 Position;
layout(location = KORV_ATTR_TEXCOORD0) in vec2 TexCoord;
out vec2 vUv;
void main() {
    vUv = TexCoord;
    gl_Position = korvPixelToClip(Position);
}
@technique Default
@pass
@state ZEnable 0
@state CullMode 1
@fragment
in vec2 vUv;
// Only what is brighter than the threshold glows; the linear filter averages 2 x 2 pixels.
void main() {
    vec3 c = texture(Source, vUv).rgb;
    float luminance = dot(c, vec3(0.299, 0.587, 0.114));
    korvOutput(vec4(c * max(luminance - 0.6, 0.0) * 1.5, 1.0));
}
@pass
@state ZEnable 0
@state CullMode 1
@fragment
in vec2 vUv;
// Five taps of the half picture, spread a half-size texel and a half apart.
void main() {
    vec2 texel = 1.5 / vec2(textureSize(Source, 0));
    vec3 sum = texture(Source, vUv).rgb * 2.0;
    sum += texture(Source, vUv + vec2(texel.x, texel.y)).rgb;
    sum += texture(Source, vUv + vec2(-texel.x, texel.y)).rgb;
    sum += texture(Source, vUv + vec2(texel.x, -texel.y)).rgb;
    sum += texture(Source, vUv + vec2(-texel.x, -texel.y)).rgb;
    korvOutput(vec4(sum / 6.0, 1.0));
}
@pass
@state ZEnable 0
@state CullMode 1
@fragment
in vec2 vUv;
void main() {
    vec3 glow = texture(Source, vUv).rgb * BloomScale;
    korvOutput(vec4(min(texture(Picture, vUv).rgb + glow, vec3(1.0)), 1.0));
}

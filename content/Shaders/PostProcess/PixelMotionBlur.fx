// Per-pixel motion blur: six taps along the screen motion the velocity pass wrote into the
// velocity target (stage 7, red and green), scaled by PixelMotionBlurFactor (shared). A target of
// zeros leaves the picture as it is.
@sampler Source 0
@sampler Velocity 7
@common
uniform sampler2D Source;
uniform sampler2D Velocity;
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
    vec2 motion = texture(Velocity, vUv).rg * PixelMotionBlurFactor;
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 6; ++i)
        sum += texture(Source, vUv - motion * (float(i) / 5.0)).rgb;
    korvOutput(vec4(sum / 6.0, 1.0));
}
@technique Default
@pass
@state ZEnable 0
@state CullMode 1

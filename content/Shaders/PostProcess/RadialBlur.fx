// Speed blur: every pixel averages six taps along the line to the centre of the screen, spread by
// RadialBlurStrength (shared, written by the chase camera). Strength 0 leaves the picture as it is.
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
    vec2 step = (vec2(0.5) - vUv) * (RadialBlurStrength * 0.04);
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 6; ++i)
        sum += texture(Source, vUv + step * float(i)).rgb;
    korvOutput(vec4(sum / 6.0, 1.0));
}
@technique Default
@pass
@state ZEnable 0
@state CullMode 1

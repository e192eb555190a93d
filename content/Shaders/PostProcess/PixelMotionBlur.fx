// Per-pixel motion blur: six taps along each pixel's screen motion. The velocity target (stage 7)
// holds the view depth in red and the drawing actor's factor in green (the velocity pass); the
// pixel's place a moment ago comes from its view position through InvViewMulPrevViewProj
// (shared), and the streak is that motion times the factor times PixelMotionBlurFactor (shared)
// times 20, at most a 25th of the screen (a camera cut must not smear the whole picture).
// Green 0, or nothing drawn (depth 0), leaves the pixel as it is, and taps that land there count
// as this pixel.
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
const float kStreakScale = 20.0;
const float kLongestStreak = 0.04;
void main() {
    vec2 stored = texture(Velocity, vUv).rg;
    vec2 motion = vec2(0.0);
    if (stored.g > 0.0 && stored.r > 0.0) {
        vec2 ndc = vec2(vUv.x * 2.0 - 1.0, 1.0 - vUv.y * 2.0);
        vec4 view = vec4(ndc.x * stored.r / Projection[0][0], ndc.y * stored.r / Projection[1][1], stored.r, 1.0);
        vec4 past = InvViewMulPrevViewProj * view;
        if (past.w > 0.001) {
            vec2 pastUv = vec2(past.x / past.w * 0.5 + 0.5, 0.5 - past.y / past.w * 0.5);
            motion = (vUv - pastUv) * (stored.g * PixelMotionBlurFactor * kStreakScale);
            float span = length(motion);
            if (span > kLongestStreak)
                motion *= kLongestStreak / span;
        }
    }
    // A tap on something that does not blur (green 0: a craft, the sky) takes this pixel's own
    // colour instead, so the crafts are not smeared over the walls around them.
    vec3 here = texture(Source, vUv).rgb;
    vec3 sum = here;
    for (int i = 1; i < 6; ++i) {
        vec2 uv = vUv - motion * (float(i) / 5.0);
        sum += texture(Velocity, uv).g > 0.0 ? texture(Source, uv).rgb : here;
    }
    korvOutput(vec4(sum / 6.0, 1.0));
}
@technique Default
@pass
@state ZEnable 0
@state CullMode 1

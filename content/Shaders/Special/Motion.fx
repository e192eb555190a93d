// The velocity pass's effect: every opaque draw writes, into the two-channel float velocity target,
//   R = its view-space depth (what depth of field measures the focus from and per-pixel motion
//       blur reprojects through InvViewMulPrevViewProj),
//   G = its actor's MotionBlurFactor (0: the blur leaves the pixel alone).
// A cleared pixel (0, 0) had nothing drawn. The three techniques write the same; the pass uses
// "DoFOnly". The colour goes out as it is: fog and alpha test must not touch the values.
@common
uniform mat4 WorldViewProj;
uniform float MotionBlurFactor = 0.0;
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
out float vDepth;
void main() {
    vec4 clip = WorldViewProj * vec4(Position, 1.0);
    vDepth = clip.w;  // a perspective projection's w is the view depth
    gl_Position = korvClip(clip);
}
@fragment
in float vDepth;
void main() { korv_Color0 = vec4(vDepth, MotionBlurFactor, 0.0, 1.0); }
@technique DoFOnly
@pass
@technique PixelMotionBlurOnly
@pass
@technique PixelMotionBlurAndDof
@pass

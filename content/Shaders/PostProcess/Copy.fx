// A plain copy of stage 0, point-sampled: what the chain draws where it needs the picture so far in
// another target.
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
void main() { korvOutput(vec4(texture(Source, vUv).rgb, 1.0)); }
@technique Default
@pass
@state ZEnable 0
@state CullMode 1

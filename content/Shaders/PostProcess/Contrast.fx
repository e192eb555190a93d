// The last pass of the post-processing chain: the chain's result with brightness, contrast and the
// flash colour added, the flash weighted by its strength (alpha), so a flash that has faded out
// leaves no tint behind. All at 0 give the scene unchanged.
@sampler Scene 0
@common
uniform sampler2D Scene;
uniform float Brightness;
uniform float Contrast;
uniform vec4 FlashColor;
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
    vec3 color = texture(Scene, vUv).rgb;
    color = (color - 0.5) * (1.0 + Contrast) + 0.5 + Brightness + FlashColor.rgb * FlashColor.a;
    korvOutput(vec4(clamp(color, 0.0, 1.0), 1.0));
}
@technique Default
@pass
@state ZEnable 0
@state CullMode 1

// Colour to grey: every pixel moves from its luminance (PPParam 0) to its own colour (PPParam 1).
@sampler Source 0
@common
uniform sampler2D Source;
uniform float PPParam;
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
    vec3 c = texture(Source, vUv).rgb;
    float grey = dot(c, vec3(0.299, 0.587, 0.114));
    korvOutput(vec4(mix(vec3(grey), c, clamp(PPParam, 0.0, 1.0)), 1.0));
}
@technique Default
@pass
@state ZEnable 0
@state CullMode 1

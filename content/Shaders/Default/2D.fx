// Screen quads of the canvas: pre-transformed vertices with a colour, the texture on stage 6.
@sampler CanvasTexture 6
@common
uniform sampler2D CanvasTexture;
@vertex
layout(location = KORV_ATTR_POSITION0) in vec4 Position;
layout(location = KORV_ATTR_COLOR0) in vec4 Color;
layout(location = KORV_ATTR_TEXCOORD0) in vec2 TexCoord;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = Color;
    vUv = TexCoord;
    gl_Position = korvPixelToClip(Position);
}
@fragment
in vec4 vColor;
in vec2 vUv;
void main() { korvOutput(texture(CanvasTexture, vUv) * vColor); }
@technique Default
@pass
@state ZEnable 0
@state CullMode 1

// Trail ribbons: world-space vertices with their own colour (the alpha fades from the head to the
// tail), the ribbon's texture on stage 0 across its width.
@sampler BaseMap 0
@common
uniform sampler2D BaseMap;
uniform mat4 WorldViewProj;
uniform vec4 MaterialColor = vec4(1.0, 1.0, 1.0, 1.0);
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
layout(location = KORV_ATTR_COLOR0) in vec4 Color;
layout(location = KORV_ATTR_TEXCOORD0) in vec2 TexCoord;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = Color * MaterialColor;
    vUv = TexCoord;
    gl_Position = korvClip(WorldViewProj * vec4(Position, 1.0));
}
@fragment
in vec4 vColor;
in vec2 vUv;
void main() { korvOutput(texture(BaseMap, vUv) * vColor); }
@technique Default
@pass
@state CullMode 1

// The physics debug view: coloured lines in world space, over everything.
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
layout(location = KORV_ATTR_COLOR0) in vec4 Color;
out vec4 vColor;
void main() {
    vColor = Color;
    gl_Position = korvClip(ViewProj * vec4(Position, 1.0));
}
@fragment
in vec4 vColor;
void main() { korvOutput(vColor); }
@technique Default
@pass
@state ZEnable 0
@state CullMode 1
@state AlphaBlendEnable 0

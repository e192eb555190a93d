// One flat colour: what a draw gets when its own effect is missing.
@common
uniform mat4 WorldViewProj;
uniform vec4 MaterialColor = vec4(1.0, 1.0, 1.0, 1.0);
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
void main() { gl_Position = korvClip(WorldViewProj * vec4(Position, 1.0)); }
@fragment
void main() { korvOutput(MaterialColor); }
@technique Default
@pass

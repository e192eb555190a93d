// The effect through which the shared parameters are set; it draws nothing of its own.
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
void main() { gl_Position = korvClip(ViewProj * vec4(Position, 1.0)); }
@fragment
void main() { korvOutput(AmbientColor); }
@technique Default
@pass

// The sky as a full-screen quad: each corner unprojects to its view direction through the sky's
// view and projection (no translation), and the cube texture on stage 4 is read in that direction.
// Drawn first, without depth.
@sampler SkyCube 4
@common
uniform samplerCube SkyCube;
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
out vec3 vDirection;
void main() {
    vec4 far = inverse(ViewProj) * vec4(Position.xy, 1.0, 1.0);
    vDirection = far.xyz / far.w;
    gl_Position = korvClip(vec4(Position.xy, 1.0, 1.0));
}
@fragment
in vec3 vDirection;
void main() { korvOutput(vec4(texture(SkyCube, vDirection).rgb, 1.0)); }
@technique Default
@pass
@state ZEnable 0
@state ZWriteEnable 0
@state CullMode 1

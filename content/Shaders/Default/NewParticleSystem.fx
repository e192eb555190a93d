// Particles: each quad's four corners share the particle's position and are spread around it in
// the camera's plane by the particle's size and rotation, turned so that the quad's v axis follows
// the view-space stretch direction ((0, 1) for an unstretched system). The material's blend states
// decide additive or alpha blending; the sprite on stage 0 times the particle's colour.
@sampler BaseMap 0
@common
uniform sampler2D BaseMap;
uniform mat4 WorldViewProj;
uniform mat4 CameraRotation;
uniform vec4 MaterialColor = vec4(1.0, 1.0, 1.0, 1.0);
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
layout(location = KORV_ATTR_TEXCOORD0) in vec2 Corner;
layout(location = KORV_ATTR_TEXCOORD1) in vec4 Color;
layout(location = KORV_ATTR_TEXCOORD2) in float Size;
layout(location = KORV_ATTR_TEXCOORD3) in float Rotation;
layout(location = KORV_ATTR_TEXCOORD4) in vec2 Stretch;
out vec4 vColor;
out vec2 vUv;
void main() {
    vec2 offset = (Corner - vec2(0.5)) * Size;
    float c = cos(Rotation), s = sin(Rotation);
    offset = vec2(c * offset.x - s * offset.y, s * offset.x + c * offset.y);
    vec2 along = Stretch;
    if (dot(along, along) < 1e-8) along = vec2(0.0, 1.0);
    vec2 across = vec2(along.y, -along.x);
    vec2 turned = offset.x * across + offset.y * along;
    vec3 world = Position + CameraRotation[0].xyz * turned.x + CameraRotation[1].xyz * turned.y;
    vColor = Color * MaterialColor;
    vUv = vec2(Corner.x, 1.0 - Corner.y);
    gl_Position = korvClip(WorldViewProj * vec4(world, 1.0));
}
@fragment
in vec4 vColor;
in vec2 vUv;
void main() { korvOutput(texture(BaseMap, vUv) * vColor); }
@technique Default
@pass
@state CullMode 1

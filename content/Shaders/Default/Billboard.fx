// A model turned to face the camera: its x and y (scaled by the actor's scale) spread in the
// camera's plane around the model's origin; the base texture on stage 0 times the material colour,
// unlit.
@sampler BaseMap 0
@common
uniform sampler2D BaseMap;
uniform mat4 WorldMatrix;
uniform mat4 CameraRotation;
uniform vec3 Scaling = vec3(1.0, 1.0, 1.0);
uniform vec4 MaterialColor = vec4(1.0, 1.0, 1.0, 1.0);
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
layout(location = KORV_ATTR_TEXCOORD0) in vec2 TexCoord;
out vec2 vUv;
void main() {
    vec3 origin = (WorldMatrix * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    vec3 world = origin + CameraRotation[0].xyz * (Position.x * Scaling.x) + CameraRotation[1].xyz * (Position.y * Scaling.y);
    vUv = TexCoord;
    gl_Position = korvClip(ViewProj * vec4(world, 1.0));
}
@fragment
in vec2 vUv;
void main() { korvOutput(texture(BaseMap, vUv) * MaterialColor); }
@technique Default
@pass

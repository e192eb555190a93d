// Depth of field: twelve taps ("filterTaps", in texture units) spread by the blur the velocity pass
// wrote into the red channel of the velocity target (stage 7, 0 in focus to 1 fully out of it)
// times MaxCoC (shared, in pixels). A target of zeros leaves the picture as it is.
@sampler Source 0
@sampler Velocity 7
@common
uniform sampler2D Source;
uniform sampler2D Velocity;
uniform vec4 filterTaps[12];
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
    float radius = clamp(texture(Velocity, vUv).r, 0.0, 1.0) * MaxCoC;
    vec3 sum = texture(Source, vUv).rgb;
    for (int i = 0; i < 12; ++i)
        sum += texture(Source, vUv + filterTaps[i].xy * radius).rgb;
    korvOutput(vec4(sum / 13.0, 1.0));
}
@technique Default
@pass
@state ZEnable 0
@state CullMode 1

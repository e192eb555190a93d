// Film grain over the whole picture: the grain texture (stage 6) tiled by the film-grain quad's
// second coordinate set and moved by the material's texture animation (TextureAnimation, shared),
// added around its middle grey with strength PPParam. PPParam 0 leaves the picture as it is.
@sampler Source 0
@sampler Grain 6
@common
uniform sampler2D Source;
uniform sampler2D Grain;
uniform float PPParam;
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
layout(location = KORV_ATTR_TEXCOORD1) in vec2 GrainCoord;
out vec2 vGrainUv;
void main() {
    vGrainUv = (TextureAnimation * vec4(GrainCoord, 0.0, 1.0)).xy;
    gl_Position = korvClip(vec4(Position, 1.0));
}
@fragment
in vec2 vGrainUv;
// The picture is read pixel for pixel: the quad is in clip space, where sampling through the first
// coordinate set would land on texel edges.
void main() {
    vec3 c = texelFetch(Source, ivec2(gl_FragCoord.xy), 0).rgb;
    float grain = texture(Grain, vGrainUv).r - 0.5;
    korvOutput(vec4(clamp(c + grain * PPParam, 0.0, 1.0), 1.0));
}
@technique Default
@pass
@state ZEnable 0
@state CullMode 1

// The lit world surface: base texture on stage 0, light map on stage 6 (L), per-pixel lights (D)
// with their highlights where the specular switch is on and the material has a specular map on
// stage 2 (S), per-vertex lights (V), the surroundings mirrored from the cube on stage 4 (E: the
// material's own cube, or the live reflection cube for dynamic reflectors), and at shader quality 2
// (3) linear fog in the shader (F). Every combination of these letters has its technique, so no
// draw falls back to the unlit "Default". The material's glow amount blends the lighting toward
// full brightness, so glowing materials ignore the ambient.
@int WantPerPixelLightsCount 4
@int WantPerVertexLightsCount 8
@int WantPerPixelLightsCount30 4
@int WantPerVertexLightsCount30 8
@sampler BaseMap 0
@sampler LightMap 6
@sampler SpecularMap 2
@sampler EnvironmentMap 4
@permutations V L LV E EV EL ELV D DV DL DLV DE DEV DEL DELV DS DSV DSL DSLV DSE DSEV DSEL DSELV 3 3V 3L 3LV 3E 3EV 3EL 3ELV 3D 3DV 3DL 3DLV 3DE 3DEV 3DEL 3DELV 3DS 3DSV 3DSL 3DSLV 3DSE 3DSEV 3DSEL 3DSELV 3F 3FV 3FL 3FLV 3FE 3FEV 3FEL 3FELV 3FD 3FDV 3FDL 3FDLV 3FDE 3FDEV 3FDEL 3FDELV 3FDS 3FDSV 3FDSL 3FDSLV 3FDSE 3FDSEV 3FDSEL 3FDSELV
@common
uniform sampler2D BaseMap;
uniform sampler2D LightMap;
uniform sampler2D SpecularMap;
uniform samplerCube EnvironmentMap;
uniform mat4 WorldMatrix;
uniform mat4 WorldViewProj;
uniform vec4 MaterialColor = vec4(1.0, 1.0, 1.0, 1.0);
uniform float SpecularPow = 16.0;
uniform float EnvStrength = 0.0;
uniform float GlowAmount = 0.0;
uniform vec4 PerPixelLightsPosition[4];
uniform vec4 PerPixelLightsColor[4];
uniform vec4 PerPixelLightsSpecularColor[4];
uniform float PerPixelLightsRange[4];
uniform float PerPixelLightsCount = 0.0;
uniform vec4 PerVertexLightsPosition[8];
uniform vec4 PerVertexLightsColor[8];
uniform float PerVertexLightsRange[8];
uniform float PerVertexLightsCount = 0.0;
@vertex
layout(location = KORV_ATTR_POSITION0) in vec3 Position;
layout(location = KORV_ATTR_NORMAL0) in vec3 Normal;
layout(location = KORV_ATTR_TEXCOORD0) in vec2 TexCoord;
layout(location = KORV_ATTR_TEXCOORD1) in vec2 LightMapCoord;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec2 vLightUv;
out vec3 vVertexLight;
out float vDepth;
void main() {
    vec4 world = WorldMatrix * vec4(Position, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(mat3(WorldMatrix) * Normal);
    vUv = TexCoord;
    vLightUv = LightMapCoord;
    vVertexLight = vec3(0.0);
#ifdef PERMUTATION_V
    for (int i = 0; i < 8; ++i) {
        if (float(i) >= PerVertexLightsCount) break;
        vec3 toLight = PerVertexLightsPosition[i].xyz - vWorld;
        float falloff = clamp(1.0 - length(toLight) * PerVertexLightsRange[i], 0.0, 1.0);
        vVertexLight += PerVertexLightsColor[i].rgb * falloff * max(dot(vNormal, normalize(toLight)), 0.0);
    }
#endif
    vec4 clip = WorldViewProj * vec4(Position, 1.0);
    vDepth = clip.w;
    gl_Position = korvClip(clip);
}
@fragment
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec2 vLightUv;
in vec3 vVertexLight;
in float vDepth;
void main() {
    vec4 base = texture(BaseMap, vUv) * MaterialColor;
    vec3 light = AmbientColor.rgb + vVertexLight;
#ifdef PERMUTATION_L
    light += texture(LightMap, vLightUv).rgb;
#endif
#ifdef PERMUTATION_D
    // Every pixel of the tube runs this loop: one length per light, and the highlight only where
    // it is wanted, keep it affordable on a CPU rasterizer.
    vec3 normal = normalize(vNormal);
#ifdef PERMUTATION_S
    vec3 toEye = normalize(CameraPosition.xyz - vWorld);
    vec3 specularMap = texture(SpecularMap, vUv).rgb;
#endif
    for (int i = 0; i < 4; ++i) {
        if (float(i) >= PerPixelLightsCount) break;
        vec3 toLight = PerPixelLightsPosition[i].xyz - vWorld;
        float distance = length(toLight);
        vec3 direction = toLight / max(distance, 1e-4);
        float falloff = clamp(1.0 - distance * PerPixelLightsRange[i], 0.0, 1.0);
        light += PerPixelLightsColor[i].rgb * (falloff * max(dot(normal, direction), 0.0));
#ifdef PERMUTATION_S
        float highlight = pow(max(dot(reflect(-direction, normal), toEye), 0.0), SpecularPow);
        base.rgb += PerPixelLightsSpecularColor[i].rgb * specularMap * (highlight * falloff);
#endif
    }
#endif
    // A glowing surface shows its own colour whatever light reaches it: halos, flames and bolts
    // stay bright in a dark tube instead of being multiplied by the map's ambient.
    light = mix(light, vec3(1.0), clamp(GlowAmount, 0.0, 1.0));
    vec4 colour = vec4(base.rgb * light, base.a);
#ifdef PERMUTATION_E
    // The view ray mirrored about the surface picks the world direction in the cube; the mirror
    // image is added over the lit colour by the material's environment strength.
    vec3 mirrored = reflect(vWorld - CameraPosition.xyz, normalize(vNormal));
    colour.rgb += texture(EnvironmentMap, mirrored).rgb * EnvStrength;
#endif
#ifdef PERMUTATION_F
    float fog = clamp((vDepth - FogStart) * FogInvEnd, FogMin, FogMax);
    colour.rgb = mix(colour.rgb, FogColor.rgb, fog);
#endif
    korvOutput(colour);
}
@technique Default
@pass

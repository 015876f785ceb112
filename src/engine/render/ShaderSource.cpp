/*
 * Holds the GLSL for meshes and for sprites, with #ifdef switches that pick a variant. The mesh
 * lighting function is spliced into the vertex stage under VERTEX_LIT, and otherwise into the
 * fragment stage unless UNLIT is set. Both stages of a program need the same defines, because
 * VERTEX_LIT changes which values pass between them.
 */
#include "engine/render/ShaderSource.h"

#include <string>

namespace pf::ShaderSource {

namespace {

// The lit colour of a surface, per vertex or per pixel: wrapped diffuse, two-tone
// ambient, a cheap highlight and, with RIM, light along the silhouette.
const char* const kLighting = R"glsl(
uniform vec4 uSurface;  // specular, shininess, rim
uniform vec3 uLightDir;  // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;

vec3 Lit(vec3 base, vec3 n, vec3 v) {
    float ndl = dot(n, uLightDir);
    // Wrapped diffuse keeps the shadowed side soft rather than black.
    float diffuse = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(uLightDir + v);
    // (1 - (1 - x) n / 4)^4 follows pow(x, n) closely near the peak, for a few multiplies.
    float s = max(1.0 - (1.0 - max(dot(n, h), 0.0)) * uSurface.y * 0.25, 0.0);
    s *= s;
    vec3 color = base * (ambient + uLightColor * diffuse) + uLightColor * (uSurface.x * s * s * step(0.0, ndl));
#ifdef RIM
    float edge = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    color += uAmbientSky * (uSurface.z * edge * edge * edge);
#endif
    return color;
}
)glsl";

}  // namespace

const char* MeshVertex() {
    static const std::string source = std::string(R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec4 uWave;  // amplitude, wave number, speed, time
uniform vec3 uCameraPos;
uniform vec4 uFog;  // start, 1 / (end - start), base height, height falloff

out vec4 vColor;
#ifdef VERTEX_LIT
uniform vec4 uBaseColor;
uniform vec3 uEmissive;
uniform vec3 uFogColor;
)glsl") + kLighting + R"glsl(
#else
out vec3 vWorldPos;
out vec3 vNormal;
out float vFog;
#endif

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = uNormalMatrix * aNormal;
#ifdef WAVES
    {
        // Two crossing swells; the normal follows their slope (the surface faces up).
        float t = uWave.z * uWave.w;
        float p1 = uWave.y * world.x + t;
        float p2 = uWave.y * 0.8 * world.z - 1.3 * t + 1.7;
        world.y += uWave.x * 0.5 * (sin(p1) + sin(p2));
        float dx = uWave.x * 0.5 * uWave.y * cos(p1);
        float dz = uWave.x * 0.5 * uWave.y * 0.8 * cos(p2);
        n = vec3(-dx, 1.0, -dz);
    }
#endif
    // Fog changes slowly across a triangle: per vertex it costs a fraction of per pixel.
    // Thinner with height: 1 / (1 + h + h^2 / 2) is exp(-h) near the base, without the exp.
    float fh = uFog.w * max(world.y - uFog.z, 0.0);
    float fog = clamp((length(uCameraPos - world.xyz) - uFog.x) * uFog.y, 0.0, 1.0) / (1.0 + fh * (1.0 + 0.5 * fh));
#ifdef VERTEX_LIT
    {
        // Broad, gently curved surfaces (water, sand, cliffs) look the same lit at the
        // vertices, and their pixels then only blend one colour.
#ifdef VERTEX_COLORS
        vec4 base = uBaseColor * aColor;
#else
        vec4 base = uBaseColor;
#endif
        vec3 color = Lit(base.rgb, normalize(n), normalize(uCameraPos - world.xyz)) + uEmissive;
        vColor = vec4(mix(color, uFogColor, fog), base.a);
    }
#else
    vWorldPos = world.xyz;
    vNormal = n;
    vFog = fog;
    vColor = aColor;
#endif
    gl_Position = uViewProj * world;
}
)glsl";
    // The string is static, so this pointer stays valid after the call and the splicing happens
    // once.
    return source.c_str();
}

// In Lit, a surface edge-on to the light (ndl 0) still gets 0.3 / 1.3, about 0.23, of the diffuse
// light, and reaches zero at ndl -0.3. With shininess 32 and dot(n, h) 0.99 the highlight is
// 0.92^4, about 0.72, and it ends where the dot falls to 0.875. Per-pixel lighting flips the
// normal on back faces so both sides are lit. Emissive is added before the fog, so glow fades with
// distance too.
const char* MeshFragment() {
    // Built per material (see Renderer::MeshVariant): a CPU rasterizer pays for every
    // instruction on every pixel, so what a surface does not use is left out, not
    // multiplied by zero.
    static const std::string source = std::string(R"glsl(
in vec4 vColor;
#ifndef VERTEX_LIT
in vec3 vWorldPos;
in vec3 vNormal;
in float vFog;

uniform vec4 uBaseColor;
uniform vec3 uEmissive;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
#ifndef UNLIT
)glsl") + kLighting + R"glsl(
#endif
#endif

layout(location = 0) out vec4 fragColor;

void main() {
#ifdef VERTEX_LIT
    fragColor = vColor;  // lit, glowing and fogged at the vertices
#else
#ifdef VERTEX_COLORS
    vec4 base = uBaseColor * vColor;
#else
    vec4 base = uBaseColor;
#endif
    vec3 color = base.rgb;
#ifndef UNLIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    color = Lit(base.rgb, n, normalize(uCameraPos - vWorldPos));
#endif
    color += uEmissive;
    fragColor = vec4(mix(color, uFogColor, vFog), base.a);
#endif
}
)glsl";
    return source.c_str();
}

// Positions arrive in world space, so there is no model matrix; the rest passes through for the
// fragment stage to interpret.
const char* SpriteVertex() {
    return R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec2 aParams;  // x: text outline threshold

uniform mat4 uViewProj;

out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec2 vParams;

void main() {
    vUv = aUv;
    vColor = aColor;
    vOutline = aOutline;
    vParams = aParams;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)glsl";
}

// For text, 0.5 in the font texture is the glyph's edge, and an outline threshold of 0.5 or more
// means no outline. With threshold 0.3, a sample of 0.4 and aa 0.05, fill is 0 and outer is 1, so
// the pixel takes the outline colour. The floor on aa keeps the two smoothstep edges apart where
// the texture is flat. The final discard drops pixels with alpha below about 1/255.
const char* SpriteFragment() {
    return R"glsl(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec2 vParams;

uniform sampler2D uFont;

layout(location = 0) out vec4 fragColor;

void main() {
    vec4 c = vColor;
#if defined(TEXT)
    float dist = texture(uFont, vUv).r;
    float aa = max(fwidth(dist) * 0.7, 1e-4);
    float fill = smoothstep(0.5 - aa, 0.5 + aa, dist);
    float edge = vParams.x;
    if (edge < 0.5) {
        float outer = smoothstep(edge - aa, edge + aa, dist);
        c = vec4(mix(vOutline.rgb, vColor.rgb, fill), mix(vOutline.a, vColor.a, fill) * outer);
    } else {
        c.a *= fill;
    }
#elif defined(SHADOW)
    // Dark in the middle, fading to nothing at the rim.
    float f = clamp(1.0 - length(vUv * 2.0 - 1.0), 0.0, 1.0);
    c.a *= f * f * (3.0 - 2.0 * f);
#else
    // A soft dot; solid quads keep their uv at the centre.
    c.a *= 1.0 - smoothstep(0.55, 1.0, length(vUv * 2.0 - 1.0));
#endif
    if (c.a < 0.004) discard;
    fragColor = c;
}
)glsl";
}

}  // namespace pf::ShaderSource

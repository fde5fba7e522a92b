// Textured mesh lit by the directional light and ambient light.
// The light is worked out per vertex (the meshes it lights are flat or gently
// curved), tint and all, and the shadow-map position too (the light's
// projection is orthographic, so it interpolates exactly): per pixel there is
// only the texture, the shadow comparison and one multiply-add, and without
// shadows one multiply.
#pragma qe queue Geometry
#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 4) in vec4 a_Color;
uniform mat4 u_ObjectToWorld;
uniform mat4 u_MatrixVP;
uniform vec3 u_LightDir;
uniform vec4 u_LightColor;
uniform vec4 u_Ambient;
uniform vec4 _Color;
out vec2 v_UV;
#ifdef SHADOWS
uniform mat4 u_WorldToShadow;
out vec4 v_Ambient;  // ambient share times the tint; alpha: the tint's
out vec3 v_Direct;   // the directional light's share reaching this vertex, times the tint
out vec3 v_Shadow;   // position in the shadow map: 0-1 inside it
#else
out vec4 v_Light;    // the whole light times the tint
#endif
void main() {
    v_UV = a_UV;
    vec4 tint = a_Color * _Color;
    vec3 n = normalize(mat3(u_ObjectToWorld) * a_Normal);
    vec3 direct = tint.rgb * u_LightColor.rgb * max(dot(n, -u_LightDir), 0.0);
    vec4 world = u_ObjectToWorld * vec4(a_Position, 1.0);
#ifdef SHADOWS
    v_Ambient = vec4(tint.rgb * u_Ambient.rgb, tint.a);
    v_Direct = direct;
    vec4 p = u_WorldToShadow * world;
    v_Shadow = p.xyz / p.w * 0.5 + 0.5;
#else
    v_Light = vec4(tint.rgb * u_Ambient.rgb + direct, tint.a);
#endif
    gl_Position = u_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
in vec2 v_UV;
uniform sampler2D _MainTex;
out vec4 o_Color;
#ifdef SHADOWS
// Real shadows: depth from the light, compared in hardware (1 lit, 0 shadowed).
in vec4 v_Ambient;
in vec3 v_Direct;
in vec3 v_Shadow;
uniform sampler2DShadow u_ShadowMap;
uniform float u_ShadowStrength;
float Lit() {
    vec3 s = v_Shadow;
    if (any(lessThan(s, vec3(0.0))) || any(greaterThan(s, vec3(1.0)))) return 1.0;
    return mix(1.0, texture(u_ShadowMap, vec3(s.xy, s.z - 0.0015)), u_ShadowStrength);
}
void main() {
    vec4 light = vec4(v_Ambient.rgb + v_Direct * Lit(), v_Ambient.a);
    o_Color = texture(_MainTex, v_UV) * light;
}
#else
in vec4 v_Light;
void main() { o_Color = texture(_MainTex, v_UV) * v_Light; }
#endif
#endif

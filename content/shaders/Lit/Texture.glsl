// Textured mesh lit by the directional light and ambient light.
// The light is worked out per vertex (the meshes it lights are flat or gently
// curved) and the shadow-map position too (the light's projection is
// orthographic, so it interpolates exactly): per pixel there is only the
// texture, shadow comparison and one multiply-add.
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
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_Direct;  // the directional light's share reaching this vertex
#ifdef SHADOWS
uniform mat4 u_WorldToShadow;
out vec3 v_Shadow;  // position in the shadow map: 0-1 inside it
#endif
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    vec3 n = normalize(mat3(u_ObjectToWorld) * a_Normal);
    v_Direct = u_LightColor.rgb * max(dot(n, -u_LightDir), 0.0);
    vec4 world = u_ObjectToWorld * vec4(a_Position, 1.0);
#ifdef SHADOWS
    vec4 p = u_WorldToShadow * world;
    v_Shadow = p.xyz / p.w * 0.5 + 0.5;
#endif
    gl_Position = u_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_Direct;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 u_Ambient;
out vec4 o_Color;
#ifdef SHADOWS
// Real shadows: depth from the light, compared in hardware (1 lit, 0 shadowed).
in vec3 v_Shadow;
uniform sampler2DShadow u_ShadowMap;
uniform float u_ShadowStrength;
float Lit() {
    vec3 s = v_Shadow;
    if (any(lessThan(s, vec3(0.0))) || any(greaterThan(s, vec3(1.0)))) return 1.0;
    return mix(1.0, texture(u_ShadowMap, vec3(s.xy, s.z - 0.0015)), u_ShadowStrength);
}
#else
float Lit() { return 1.0; }
#endif
void main() {
    vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
    o_Color = vec4(albedo.rgb * (u_Ambient.rgb + v_Direct * Lit()), albedo.a);
}
#endif

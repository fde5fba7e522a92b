// A soft dark blob projected onto receivers: _MainTex's alpha times a round
// falloff, as strong as _Color's alpha, fading toward the far plane.
#pragma qe queue Transparent
#pragma qe blend alpha
#pragma qe zwrite off
#pragma qe cull off
#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
uniform mat4 u_ObjectToWorld;
uniform mat4 u_MatrixVP;
uniform mat4 u_Projector;
out vec4 v_Proj;
void main() {
    vec4 world = u_ObjectToWorld * vec4(a_Position, 1.0);
    v_Proj = u_Projector * world;
    gl_Position = u_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
in vec4 v_Proj;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 o_Color;
void main() {
    vec3 p = v_Proj.xyz / v_Proj.w;
    if (v_Proj.w <= 0.0 || any(greaterThan(abs(p), vec3(1.0)))) discard;
    vec2 uv = p.xy * 0.5 + 0.5;
    float blob = 1.0 - smoothstep(0.2, 1.0, length(p.xy));
    float fade = 1.0 - clamp(p.z * 0.5 + 0.5, 0.0, 1.0);
    float a = texture(_MainTex, uv).a * blob * fade * _Color.a;
    o_Color = vec4(0.0, 0.0, 0.0, a);
}
#endif

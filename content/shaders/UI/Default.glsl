// Screen-space UI quads and text: texture times vertex colour.
#pragma qe queue Overlay
#pragma qe blend alpha
#pragma qe zwrite off
#pragma qe ztest off
#pragma qe cull off
#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 4) in vec4 a_Color;
uniform mat4 u_ObjectToWorld;
uniform mat4 u_MatrixVP;
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_Normal;
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    v_Normal = mat3(u_ObjectToWorld) * a_Normal;
    gl_Position = u_MatrixVP * u_ObjectToWorld * vec4(a_Position, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV) * v_Color * _Color; }
#endif

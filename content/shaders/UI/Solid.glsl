// Screen-space UI quads of plain colour (no texture): vertex colour only.
#pragma qe queue Overlay
#pragma qe blend alpha
#pragma qe zwrite off
#pragma qe ztest off
#pragma qe cull off
#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 4) in vec4 a_Color;
uniform mat4 u_ObjectToWorld;
uniform mat4 u_MatrixVP;
out vec4 v_Color;
void main() {
    v_Color = a_Color;
    gl_Position = u_MatrixVP * u_ObjectToWorld * vec4(a_Position, 1.0);
}
#endif
#ifdef FRAGMENT
in vec4 v_Color;
uniform vec4 _Color;
out vec4 o_Color;
void main() { o_Color = v_Color * _Color; }
#endif

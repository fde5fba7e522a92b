// Image effect: a camera's picture (_MainTex) blended toward the solid colour
// _Background; _Alpha 1 keeps the picture, 0 leaves only the colour.
#pragma qe queue Overlay
#pragma qe blend off
#pragma qe zwrite off
#pragma qe ztest off
#pragma qe cull off
#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
uniform mat4 u_ObjectToWorld;
uniform mat4 u_MatrixVP;
out vec2 v_UV;
void main() {
    v_UV = a_UV;
    gl_Position = u_MatrixVP * u_ObjectToWorld * vec4(a_Position, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _Background;
uniform float _Alpha;
out vec4 o_Color;
void main() { o_Color = mix(_Background, texture(_MainTex, v_UV), clamp(_Alpha, 0.0, 1.0)); }
#endif

// Depth from the light for real shadows; see-through texels (alpha below one
// half) cast nothing.
#pragma qe queue Geometry
#pragma qe cull off
#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
layout(location = 4) in vec4 a_Color;
uniform mat4 u_ObjectToWorld;
uniform mat4 u_MatrixVP;
out vec2 v_UV;
out float v_Alpha;
void main() {
    v_UV = a_UV;
    v_Alpha = a_Color.a;
    gl_Position = u_MatrixVP * u_ObjectToWorld * vec4(a_Position, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 v_UV;
in float v_Alpha;
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() {
    if (texture(_MainTex, v_UV).a * v_Alpha * _Color.a < 0.5) discard;
}
#endif

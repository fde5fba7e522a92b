// Depth from the light for real shadows, of opaque meshes: every texel casts,
// so nothing is shaded and the depth test runs ahead of the (empty) shader.
#pragma qe queue Geometry
#pragma qe cull off
#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
uniform mat4 u_ObjectToWorld;
uniform mat4 u_MatrixVP;
void main() { gl_Position = u_MatrixVP * u_ObjectToWorld * vec4(a_Position, 1.0); }
#endif
#ifdef FRAGMENT
void main() {}
#endif

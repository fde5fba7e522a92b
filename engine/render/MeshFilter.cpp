/*
 * Registers MeshFilter with the component registry; it holds no other code.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/ComponentRegistry.h"

QE_REGISTER_COMPONENT(qe::MeshFilter);

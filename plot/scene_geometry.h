#pragma once
// Geometry of the 3-D waterfall's frame: the box edges, the quads of the picture and marker walls, and
// the colour of a surface level.
#include "platform/threed/d3dx_math.h"
#include "platform/threed/vertex_buffer.h"
#include "plot/scene_vertex.h"

// 48 vertices (24 lines): the four edges of each face, faces front, left, bottom, right, top, back.
// Only positions are written.
void BuildBoxEdges(CD3DVertexBuffer* buffer, D3DXVECTOR3 origin, float width, float height, float depth);
// Two triangles (6 vertices from `first`): O, O + aA, O + bB, O + bB, O + aA, O + aA + bB, colour
// 0x7FFFFFFF, texture v along A and u along B; a negative a or b flips that texture direction.
void BuildQuad(CD3DVertexBuffer* buffer, D3DXVECTOR3 origin, D3DXVECTOR3 dirA, D3DXVECTOR3 dirB, float a,
               float b, int first);
// The colour of a surface height (0.5 x level): map entry trunc(80 h) within 0..255 with zero
// components raised to 1 (mode 0), or that index as grey (mode non-zero); alpha 255.
D3DCOLOR LevelColour(float height, int mode);

#pragma once
// Small meshes made in code: the danger bar and the safe slab of the course, and the markers.
// Dimensions are world units in the object's own frame (x across, y up, -z toward the viewer),
// so their renderers keep size (1, 1, 1). Parts in a second colour take their texture
// coordinates from the matching cell of the material's texture (see each builder).
#include "engine/core/math.h"
#include "engine/render/render.h"

namespace dropline::content {

// Texture coordinates of the two cells of a two-colour picture: left half, right half.
inline constexpr eng::Vec2 kFirstColourUv{0.25f, 0.5f};
inline constexpr eng::Vec2 kSecondColourUv{0.75f, 0.5f};

// A bar of `size` with rows of spikes along its top and bottom edges. The bar's faces map the
// upper three quarters of the texture (v from 0.25 up), repeated across; the spikes take the
// bottom quarter (v about 0.1).
eng::Mesh HazardBarMesh(eng::Vec3 size, int spikesPerRow, float spikeHeight);
// A box of `size` with its edges cut at 45 degrees by `bevel`.
eng::Mesh SlabMesh(eng::Vec3 size, float bevel);
// A crown, base at y = 0, about `height` tall: band and points in the first colour, gems in the second.
eng::Mesh CrownMesh(float radius, float height);
// A skull facing -z, about `size` tall around its centre: bone in the first colour, eyes, nose
// and teeth in the second.
eng::Mesh SkullMesh(float size);
// An arrow pointing down at the origin, `length` long.
eng::Mesh ArrowMesh(float length);
// Six spikes along the axes: a glint.
eng::Mesh StarMesh(float radius);

// Moves and scales the mesh into the box from -0.5 to 0.5 on every axis, so that a renderer's
// size holds its true extent; returns that size. Normals stay right under the renderer's scale.
eng::Vec3 FitToUnitBox(eng::Mesh& mesh);

}  // namespace dropline::content

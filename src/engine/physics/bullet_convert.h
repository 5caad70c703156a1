#pragma once
// Our vectors and rotations to Bullet's and back, for the physics world's files only.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include <cmath>

#include "engine/core/math.h"

namespace eng {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace eng

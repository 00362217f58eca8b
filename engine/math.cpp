/*
 * Builds rotations and 4×4 matrices, applies them to vectors and turns rotations back into angles.
 * Rotations come from euler, angle_axis or look_rotation, can be blended by slerp, and are then
 * applied to a vector directly or expanded into a matrix by trs. The formulas that apply or expand
 * a quaternion assume unit length, so one that has drifted should go through normalized() first. A
 * zero axis, a zero quaternion or a singular matrix yields the identity instead of a division by
 * zero. No state is kept between calls.
 */
#include "engine/math.h"

#include <algorithm>

namespace engine {

float normalize_angle(float degrees) {
  // fmod keeps the sign of its dividend, so -450 gives -90 here and the next line lifts it to 270.
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  // -1e-8 + 360 rounds to 360 in float.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

float delta_angle(float a, float b) {
  // Normalising first takes care of the wrap: from 350 to 10 the raw difference -340 becomes 20,
  // and from 10 to 350 the raw 340 ends as -20. Exactly 180 stays positive.
  float d = normalize_angle(b - a);
  return d > 180.0f ? d - 360.0f : d;
}

Quat Quat::euler(Vec3 deg) {
  // π/360 converts to radians and halves in one step, because a quaternion holds the sine and
  // cosine of half the angle. A turn of 90 about y alone gives y = w ≈ 0.7071.
  const double hx = deg.x * (3.14159265358979323846 / 360.0);
  const double hy = deg.y * (3.14159265358979323846 / 360.0);
  const double hz = deg.z * (3.14159265358979323846 / 360.0);
  const double sx = std::sin(hx), cx = std::cos(hx);
  const double sy = std::sin(hy), cy = std::cos(hy);
  const double sz = std::sin(hz), cz = std::cos(hz);
  // qy * qx * qz, expanded.
  const double w = cy * cx * cz + sy * sx * sz;
  const double x = cy * sx * cz + sy * cx * sz;
  const double y = sy * cx * cz - cy * sx * sz;
  const double z = cy * cx * sz - sy * sx * cz;
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

Quat Quat::angle_axis(float degrees, Vec3 axis) {
  Vec3 n = axis.normalized();
  // normalized() returns the zero vector for an axis too short to have a direction. Going on would
  // leave only w = cos(h), which in general is not a unit quaternion.
  if (n.sqr_length() == 0.0f) return identity();
  const double h = degrees * (3.14159265358979323846 / 360.0);
  const float s = static_cast<float>(std::sin(h));
  return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(h))};
}

namespace {

// From an orthonormal rotation matrix given by its rows.
Quat from_matrix(double r00, double r01, double r02, double r10, double r11, double r12, double r20, double r21,
                 double r22) {
  double x, y, z, w;
  // For a rotation the trace is 4w² − 1, so s below is 4w. The other branches do the same with the
  // largest of x, y and z, which keeps the divisor away from zero. A half turn about x has the
  // diagonal 1, -1, -1: w is 0, the second branch runs with s = 4 and x comes out as 1.
  double trace = r00 + r11 + r22;
  if (trace > 0.0) {
    double s = std::sqrt(trace + 1.0) * 2.0;
    w = 0.25 * s;
    x = (r21 - r12) / s;
    y = (r02 - r20) / s;
    z = (r10 - r01) / s;
  } else if (r00 > r11 && r00 > r22) {
    double s = std::sqrt(1.0 + r00 - r11 - r22) * 2.0;
    w = (r21 - r12) / s;
    x = 0.25 * s;
    y = (r01 + r10) / s;
    z = (r02 + r20) / s;
  } else if (r11 > r22) {
    double s = std::sqrt(1.0 + r11 - r00 - r22) * 2.0;
    w = (r02 - r20) / s;
    x = (r01 + r10) / s;
    y = 0.25 * s;
    z = (r12 + r21) / s;
  } else {
    double s = std::sqrt(1.0 + r22 - r00 - r11) * 2.0;
    w = (r10 - r01) / s;
    x = (r02 + r20) / s;
    y = (r12 + r21) / s;
    z = 0.25 * s;
  }
  return Quat{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)}
      .normalized();
}

}  // namespace

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.sqr_length() == 0.0f) return identity();
  // up × forward is right in this space, as y × z = x. The result is zero when forward runs along
  // up, and also when up itself is zero.
  Vec3 r = Vec3::cross(up, f).normalized();
  if (r.sqr_length() == 0.0f) {
    // Looking straight along `up`: any right vector will do.
    r = Vec3::cross(std::fabs(f.x) < 0.9f ? Vec3::right() : Vec3::forward(), f).normalized();
  }
  // f and r are perpendicular unit vectors, so u needs no normalising. The three become the matrix
  // columns, the images of x, y and z; from_matrix reads rows, hence the interleaved arguments.
  Vec3 u = Vec3::cross(f, r);
  return from_matrix(r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z);
}

Quat Quat::slerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  double d = dot(a, b);
  double bx = b.x, by = b.y, bz = b.z, bw = b.w;
  // A quaternion and its negation are the same rotation. A negative dot means b is the farther of
  // the two, so negating it gives the shorter arc.
  if (d < 0.0) {
    d = -d;
    bx = -bx;
    by = -by;
    bz = -bz;
    bw = -bw;
  }
  double wa, wb;
  // Under about 1.8° of arc sin(theta) is too small to divide by comfortably. Linear weights are
  // close enough there, and the final normalized() restores unit length.
  if (d > 0.9995) {
    wa = 1.0 - t;
    wb = t;
  } else {
    double theta = std::acos(std::min(d, 1.0));
    double s = std::sin(theta);
    wa = std::sin((1.0 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Quat{static_cast<float>(wa * a.x + wb * bx), static_cast<float>(wa * a.y + wb * by),
              static_cast<float>(wa * a.z + wb * bz), static_cast<float>(wa * a.w + wb * bw)}
      .normalized();
}

float Quat::angle(Quat a, Quat b) {
  // The dot is the cosine of half the angle, hence the doubling below; fabs makes q and −q compare
  // as equal. Angles under roughly 0.16° are reported as 0.
  float d = std::min(std::fabs(dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Vec3 Quat::euler_angles() const {
  const double qx = x, qy = y, qz = z, qw = w;
  const double r00 = 1.0 - 2.0 * (qy * qy + qz * qz);
  const double r02 = 2.0 * (qx * qz + qw * qy);
  const double r10 = 2.0 * (qx * qy + qw * qz);
  const double r11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  const double r12 = 2.0 * (qy * qz - qw * qx);
  const double r20 = 2.0 * (qx * qz - qw * qy);
  const double r22 = 1.0 - 2.0 * (qx * qx + qy * qy);
  double ex, ey, ez;
  // r12 is −sin(x). Rounding can push it slightly past 1, where asin would return NaN.
  double sx = std::clamp(-r12, -1.0, 1.0);
  // asin confines x to −90..90, so the angles may differ from those given to euler while
  // describing the same rotation: (120, 0, 0) reads back as (60, 180, 180).
  ex = std::asin(sx);
  // Near the poles cos(x) vanishes, and with it both arguments of each atan2 here. The other
  // branch then finds y − z when x is 90: y = 30 and z = 10 read back as 20 and 0.
  if (std::fabs(sx) < 0.9999999) {
    ey = std::atan2(r02, r22);
    ez = std::atan2(r10, r11);
  } else {
    // Looking straight up or down: z and y turn about the same axis; put it all in y.
    ey = std::atan2(-r20, r00);
    ez = 0.0;
  }
  constexpr double k = 180.0 / 3.14159265358979323846;
  return {normalize_angle(static_cast<float>(ex * k)), normalize_angle(static_cast<float>(ey * k)),
          normalize_angle(static_cast<float>(ez * k))};
}

Quat Quat::normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-20f) return identity();
  return {x / l, y / l, z / l, w / l};
}

Quat Quat::inverse() const {
  // Dividing the conjugate by the squared length also inverts quaternions that are not of unit
  // length. The threshold applies to that square, so it is reached at length 1e-10, earlier than
  // in normalized().
  float n = x * x + y * y + z * z + w * w;
  if (n < 1e-20f) return identity();
  return {-x / n, -y / n, -z / n, w / n};
}

Vec3 operator*(Quat q, Vec3 v) {
  // v' = v + 2w (q × v) + 2 q × (q × v)
  Vec3 u{q.x, q.y, q.z};
  // t already carries the factor 2 of both terms, so two cross products are enough. This holds for
  // unit q only.
  Vec3 t = Vec3::cross(u, v) * 2.0f;
  return v + t * q.w + Vec3::cross(u, t);
}

// ----- Mat4 -----

Mat4 Mat4::translation(Vec3 t) {
  // A new Mat4 is the identity, so only the fourth column has to be written.
  Mat4 r;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Mat4 Mat4::rotation(Quat q) { return trs({}, q, Vec3::one()); }

Mat4 Mat4::scaling(Vec3 s) {
  Mat4 r;
  r.m[0] = s.x;
  r.m[5] = s.y;
  r.m[10] = s.z;
  return r;
}

Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Mat4 r;
  // The scale multiplies whole columns, which makes it act first, along the object's own axes,
  // before rotation and translation.
  r.m[0] = (1.0f - 2.0f * (yy + zz)) * s.x;
  r.m[1] = (2.0f * (xy + wz)) * s.x;
  r.m[2] = (2.0f * (xz - wy)) * s.x;
  r.m[3] = 0.0f;
  r.m[4] = (2.0f * (xy - wz)) * s.y;
  r.m[5] = (1.0f - 2.0f * (xx + zz)) * s.y;
  r.m[6] = (2.0f * (yz + wx)) * s.y;
  r.m[7] = 0.0f;
  r.m[8] = (2.0f * (xz + wy)) * s.z;
  r.m[9] = (2.0f * (yz - wx)) * s.z;
  r.m[10] = (1.0f - 2.0f * (xx + yy)) * s.z;
  r.m[11] = 0.0f;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  r.m[15] = 1.0f;
  return r;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      // Column c of the result is a applied to column c of b, so the product applies b first, then
      // a.
      r.m[c * 4 + row] = a.m[row] * b.m[c * 4] + a.m[4 + row] * b.m[c * 4 + 1] + a.m[8 + row] * b.m[c * 4 + 2] +
                         a.m[12 + row] * b.m[c * 4 + 3];
    }
  }
  return r;
}

Mat4 Mat4::mul_affine(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 3; ++c) {
    const float b0 = b.m[c * 4], b1 = b.m[c * 4 + 1], b2 = b.m[c * 4 + 2];
    r.m[c * 4 + 0] = a.m[0] * b0 + a.m[4] * b1 + a.m[8] * b2;
    r.m[c * 4 + 1] = a.m[1] * b0 + a.m[5] * b1 + a.m[9] * b2;
    r.m[c * 4 + 2] = a.m[2] * b0 + a.m[6] * b1 + a.m[10] * b2;
    r.m[c * 4 + 3] = 0.0f;
  }
  // b's translation goes through a's upper 3×3 before a's own is added: scaling by 2 after a move
  // of 3 along x gives 6. The bottom rows of both inputs are ignored, so a projection matrix must
  // use operator* instead.
  const float t0 = b.m[12], t1 = b.m[13], t2 = b.m[14];
  r.m[12] = a.m[0] * t0 + a.m[4] * t1 + a.m[8] * t2 + a.m[12];
  r.m[13] = a.m[1] * t0 + a.m[5] * t1 + a.m[9] * t2 + a.m[13];
  r.m[14] = a.m[2] * t0 + a.m[6] * t1 + a.m[10] * t2 + a.m[14];
  r.m[15] = 1.0f;
  return r;
}

Vec3 Mat4::transform_point(Vec3 p) const {
  Vec4 v = transform({p.x, p.y, p.z, 1.0f});
  // A w of 0 has no finite point to divide down to, so the undivided coordinates are returned.
  if (v.w != 1.0f && v.w != 0.0f) return {v.x / v.w, v.y / v.w, v.z / v.w};
  return {v.x, v.y, v.z};
}

Vec4 Mat4::transform(Vec4 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
          m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Mat4 Mat4::transposed() const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) r.m[row * 4 + c] = m[c * 4 + row];
  return r;
}

Mat4 Mat4::inverse() const {
  // Cofactor expansion in double, then one division by the determinant.
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = m[i];
  double inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // inv holds the transposed cofactors at this stage, so the first row of cofactors can be reused
  // for the determinant.
  double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // Only an exact zero counts as singular, for example a scale of 0 along x.
  if (det == 0.0) return identity();
  Mat4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
  return r;
}

}  // namespace engine

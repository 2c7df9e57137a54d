#pragma once

#include <cmath>

namespace engine {

// Colour components run from 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

struct Point {
    float x = 0, y = 0;
};

// Axis-aligned box in content coordinates.
struct Bounds {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }
    bool contains(float x, float y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
    // The part of this box inside the other; a box of no size on its edge when they do not meet.
    Bounds intersection(const Bounds& o) const {
        Bounds out{xMin > o.xMin ? xMin : o.xMin, yMin > o.yMin ? yMin : o.yMin, xMax < o.xMax ? xMax : o.xMax,
                   yMax < o.yMax ? yMax : o.yMax};
        if (out.xMax < out.xMin) out.xMax = out.xMin;
        if (out.yMax < out.yMin) out.yMax = out.yMin;
        return out;
    }
};

// 2D affine map: (x, y) -> (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine inverse() const {
        float det = a * d - b * c;
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Translation, then rotation (degrees, clockwise on screen), then scale.
    static Affine make(float x, float y, float rotationDeg, float sx, float sy) {
        float rad = rotationDeg * 3.14159265358979f / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
    }
    bool isAxisAligned() const { return b == 0 && c == 0; }
};

}  // namespace engine

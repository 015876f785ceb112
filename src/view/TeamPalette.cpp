#include "view/TeamPalette.h"

#include <array>

namespace pf {

namespace {

const std::array<TeamPalette, 4> kPlayer{{
    // sky
    {{0.74f, 0.88f, 1.00f},
     {0.95f, 0.98f, 1.00f},
     {0.36f, 0.63f, 0.98f},
     {0.26f, 0.47f, 0.82f},
     {0.55f, 0.85f, 1.00f},
     {0.12f, 0.3f, 0.62f, 1.f}},
    // cream
    {{1.00f, 0.93f, 0.78f},
     {1.00f, 0.98f, 0.92f},
     {0.98f, 0.7f, 0.3f},
     {0.78f, 0.5f, 0.22f},
     {1.00f, 0.86f, 0.5f},
     {0.5f, 0.3f, 0.1f, 1.f}},
    // mint
    {{0.76f, 0.96f, 0.86f},
     {0.94f, 1.00f, 0.97f},
     {0.3f, 0.82f, 0.6f},
     {0.2f, 0.58f, 0.44f},
     {0.55f, 1.00f, 0.8f},
     {0.1f, 0.4f, 0.3f, 1.f}},
    // lilac
    {{0.88f, 0.82f, 1.00f},
     {0.97f, 0.95f, 1.00f},
     {0.66f, 0.5f, 0.98f},
     {0.48f, 0.36f, 0.8f},
     {0.8f, 0.7f, 1.00f},
     {0.3f, 0.2f, 0.55f, 1.f}},
}};

const std::array<TeamPalette, 3> kComputer{{
    // crimson
    {{0.46f, 0.07f, 0.1f},
     {0.6f, 0.12f, 0.14f},
     {1.00f, 0.72f, 0.25f},
     {0.24f, 0.03f, 0.05f},
     {1.00f, 0.35f, 0.25f},
     {0.25f, 0.02f, 0.04f, 1.f}},
    // navy
    {{0.12f, 0.18f, 0.42f},
     {0.18f, 0.26f, 0.55f},
     {1.00f, 0.78f, 0.3f},
     {0.05f, 0.08f, 0.22f},
     {0.45f, 0.6f, 1.00f},
     {0.03f, 0.05f, 0.16f, 1.f}},
    // plum
    {{0.34f, 0.12f, 0.4f},
     {0.45f, 0.18f, 0.52f},
     {0.98f, 0.62f, 0.85f},
     {0.18f, 0.05f, 0.22f},
     {0.95f, 0.45f, 0.95f},
     {0.14f, 0.03f, 0.17f, 1.f}},
}};

template <size_t N>
const TeamPalette& Wrap(const std::array<TeamPalette, N>& table, int index) {
    int n = int(N);
    return table[size_t(((index % n) + n) % n)];
}

}  // namespace

const TeamPalette& TeamPalette::Player(int skin) {
    return Wrap(kPlayer, skin);
}

const TeamPalette& TeamPalette::Computer(int skin) {
    return Wrap(kComputer, skin <= 0 ? 0 : skin - 1);
}

}  // namespace pf

/*
 * Holds the fixed colour tables of both sides and looks skins up in them. Player uses its index as
 * it comes, Computer first shifts a 1-based index down, and both pass through Wrap, which turns
 * the number into a valid row. What comes back is a reference to a constant table entry, not a
 * copy. A row's position is its skin number, so inserting or reordering rows changes the look
 * behind existing indices. Fields are filled by position, in the order TeamPalette declares them,
 * so moving a member there means moving it in each row here.
 */
#include "view/TeamPalette.h"

#include <array>

namespace pf {

namespace {

// 0 is a fresh install's skin; 1..27 are the shop's three pages of nine. Every skin
// has its own pattern and finish pair, so no two differ by colour alone, and every
// body and top stays light, so the player's pieces never read as the computer's.
const std::array<TeamPalette, TeamPalette::kPlayerSkins> kPlayer{{
    // sky
    {{0.74f, 0.88f, 1.00f},
     {0.95f, 0.98f, 1.00f},
     {0.36f, 0.63f, 0.98f},
     {0.26f, 0.47f, 0.82f},
     {0.55f, 0.85f, 1.00f},
     {0.12f, 0.3f, 0.62f, 1.f},
     SkinPattern::Plain,
     SkinFinish::Matte},
    // cream
    {{1.00f, 0.93f, 0.78f},
     {1.00f, 0.98f, 0.92f},
     {0.98f, 0.7f, 0.3f},
     {0.78f, 0.5f, 0.22f},
     {1.00f, 0.86f, 0.5f},
     {0.5f, 0.3f, 0.1f, 1.f},
     SkinPattern::Bands,
     SkinFinish::Matte},
    // mint
    {{0.76f, 0.96f, 0.86f},
     {0.94f, 1.00f, 0.97f},
     {0.3f, 0.82f, 0.6f},
     {0.2f, 0.58f, 0.44f},
     {0.55f, 1.00f, 0.8f},
     {0.1f, 0.4f, 0.3f, 1.f},
     SkinPattern::Studs,
     SkinFinish::Matte},
    // lilac
    {{0.88f, 0.82f, 1.00f},
     {0.97f, 0.95f, 1.00f},
     {0.66f, 0.5f, 0.98f},
     {0.48f, 0.36f, 0.8f},
     {0.8f, 0.7f, 1.00f},
     {0.3f, 0.2f, 0.55f, 1.f},
     SkinPattern::Stripe,
     SkinFinish::Matte},
    // rose
    {{1.000f, 0.820f, 0.863f},
     {1.000f, 0.941f, 0.957f},
     {1.000f, 0.361f, 0.541f},
     {0.761f, 0.227f, 0.392f},
     {1.000f, 0.612f, 0.722f},
     {0.478f, 0.122f, 0.239f, 1.f},
     SkinPattern::TwoTone,
     SkinFinish::Matte},
    // lemon
    {{1.000f, 0.953f, 0.651f},
     {1.000f, 0.984f, 0.878f},
     {0.949f, 0.761f, 0.000f},
     {0.690f, 0.541f, 0.000f},
     {1.000f, 0.941f, 0.502f},
     {0.420f, 0.322f, 0.000f, 1.f},
     SkinPattern::Notches,
     SkinFinish::Matte},
    // coral
    {{1.000f, 0.835f, 0.761f},
     {1.000f, 0.945f, 0.918f},
     {1.000f, 0.478f, 0.271f},
     {0.769f, 0.325f, 0.165f},
     {1.000f, 0.690f, 0.537f},
     {0.478f, 0.180f, 0.071f, 1.f},
     SkinPattern::Halo,
     SkinFinish::Matte},
    // lime
    {{0.886f, 0.969f, 0.690f},
     {0.973f, 1.000f, 0.902f},
     {0.549f, 0.812f, 0.122f},
     {0.369f, 0.580f, 0.063f},
     {0.784f, 1.000f, 0.400f},
     {0.227f, 0.361f, 0.039f, 1.f},
     SkinPattern::Spots,
     SkinFinish::Matte},
    // aqua
    {{0.722f, 0.949f, 0.949f},
     {0.925f, 1.000f, 1.000f},
     {0.122f, 0.749f, 0.749f},
     {0.071f, 0.541f, 0.561f},
     {0.478f, 1.000f, 1.000f},
     {0.039f, 0.322f, 0.341f, 1.f},
     SkinPattern::Plain,
     SkinFinish::Satin},
    // peach
    {{1.000f, 0.878f, 0.800f},
     {1.000f, 0.965f, 0.941f},
     {1.000f, 0.600f, 0.400f},
     {0.800f, 0.400f, 0.251f},
     {1.000f, 0.761f, 0.600f},
     {0.502f, 0.239f, 0.122f, 1.f},
     SkinPattern::Bands,
     SkinFinish::Satin},
    // sand
    {{0.941f, 0.886f, 0.769f},
     {0.988f, 0.969f, 0.918f},
     {0.722f, 0.541f, 0.290f},
     {0.541f, 0.384f, 0.188f},
     {0.902f, 0.780f, 0.541f},
     {0.329f, 0.224f, 0.102f, 1.f},
     SkinPattern::Studs,
     SkinFinish::Satin},
    // ice
    {{0.863f, 0.925f, 0.980f},
     {1.000f, 1.000f, 1.000f},
     {0.498f, 0.698f, 0.878f},
     {0.310f, 0.498f, 0.667f},
     {0.749f, 0.902f, 1.000f},
     {0.149f, 0.302f, 0.451f, 1.f},
     SkinPattern::Stripe,
     SkinFinish::Satin},
    // orchid
    {{0.957f, 0.812f, 0.941f},
     {1.000f, 0.941f, 0.992f},
     {0.831f, 0.322f, 0.769f},
     {0.612f, 0.200f, 0.565f},
     {1.000f, 0.600f, 0.941f},
     {0.400f, 0.122f, 0.361f, 1.f},
     SkinPattern::TwoTone,
     SkinFinish::Satin},
    // pistachio
    {{0.839f, 0.937f, 0.769f},
     {0.957f, 0.988f, 0.925f},
     {0.435f, 0.682f, 0.290f},
     {0.290f, 0.490f, 0.188f},
     {0.702f, 0.941f, 0.541f},
     {0.180f, 0.302f, 0.102f, 1.f},
     SkinPattern::Notches,
     SkinFinish::Satin},
    // blush
    {{1.000f, 0.859f, 0.902f},
     {1.000f, 0.961f, 0.973f},
     {0.949f, 0.439f, 0.561f},
     {0.722f, 0.290f, 0.400f},
     {1.000f, 0.678f, 0.761f},
     {0.451f, 0.149f, 0.227f, 1.f},
     SkinPattern::Halo,
     SkinFinish::Satin},
    // periwinkle
    {{0.827f, 0.851f, 1.000f},
     {0.953f, 0.961f, 1.000f},
     {0.400f, 0.451f, 0.949f},
     {0.267f, 0.314f, 0.722f},
     {0.651f, 0.690f, 1.000f},
     {0.149f, 0.180f, 0.502f, 1.f},
     SkinPattern::Spots,
     SkinFinish::Satin},
    // silver
    {{0.867f, 0.886f, 0.910f},
     {0.973f, 0.980f, 0.988f},
     {0.541f, 0.588f, 0.639f},
     {0.361f, 0.400f, 0.439f},
     {0.780f, 0.878f, 1.000f},
     {0.200f, 0.231f, 0.271f, 1.f},
     SkinPattern::Plain,
     SkinFinish::Metal},
    // gold
    {{1.000f, 0.914f, 0.659f},
     {1.000f, 0.973f, 0.875f},
     {0.878f, 0.659f, 0.000f},
     {0.659f, 0.478f, 0.000f},
     {1.000f, 0.878f, 0.400f},
     {0.361f, 0.259f, 0.000f, 1.f},
     SkinPattern::Bands,
     SkinFinish::Metal},
    // rose gold
    {{0.965f, 0.827f, 0.784f},
     {1.000f, 0.945f, 0.925f},
     {0.851f, 0.549f, 0.478f},
     {0.639f, 0.373f, 0.314f},
     {1.000f, 0.761f, 0.702f},
     {0.400f, 0.200f, 0.161f, 1.f},
     SkinPattern::Studs,
     SkinFinish::Metal},
    // bronze
    {{0.925f, 0.827f, 0.690f},
     {0.984f, 0.945f, 0.886f},
     {0.702f, 0.478f, 0.227f},
     {0.490f, 0.322f, 0.141f},
     {0.941f, 0.753f, 0.502f},
     {0.302f, 0.188f, 0.078f, 1.f},
     SkinPattern::Stripe,
     SkinFinish::Metal},
    // steel blue
    {{0.812f, 0.878f, 0.949f},
     {0.953f, 0.973f, 0.992f},
     {0.302f, 0.498f, 0.702f},
     {0.200f, 0.349f, 0.502f},
     {0.600f, 0.800f, 1.000f},
     {0.102f, 0.200f, 0.302f, 1.f},
     SkinPattern::TwoTone,
     SkinFinish::Metal},
    // jade
    {{0.769f, 0.925f, 0.847f},
     {0.933f, 0.988f, 0.961f},
     {0.184f, 0.620f, 0.431f},
     {0.122f, 0.431f, 0.298f},
     {0.502f, 0.941f, 0.722f},
     {0.059f, 0.251f, 0.161f, 1.f},
     SkinPattern::Notches,
     SkinFinish::Metal},
    // pearl
    {{0.961f, 0.941f, 0.918f},
     {1.000f, 1.000f, 1.000f},
     {0.788f, 0.722f, 0.902f},
     {0.580f, 0.518f, 0.722f},
     {1.000f, 0.941f, 1.000f},
     {0.302f, 0.267f, 0.400f, 1.f},
     SkinPattern::Halo,
     SkinFinish::Metal},
    // copper
    {{0.961f, 0.812f, 0.702f},
     {1.000f, 0.941f, 0.902f},
     {0.800f, 0.400f, 0.200f},
     {0.580f, 0.271f, 0.125f},
     {1.000f, 0.639f, 0.400f},
     {0.361f, 0.149f, 0.051f, 1.f},
     SkinPattern::Spots,
     SkinFinish::Metal},
    // crystal
    {{0.851f, 0.957f, 1.000f},
     {1.000f, 1.000f, 1.000f},
     {0.400f, 0.800f, 1.000f},
     {0.200f, 0.600f, 0.800f},
     {0.702f, 1.000f, 1.000f},
     {0.078f, 0.322f, 0.478f, 1.f},
     SkinPattern::Plain,
     SkinFinish::Glass},
    // opal
    {{0.941f, 0.902f, 1.000f},
     {1.000f, 0.980f, 1.000f},
     {1.000f, 0.549f, 0.776f},
     {0.627f, 0.400f, 0.851f},
     {1.000f, 0.800f, 0.949f},
     {0.361f, 0.200f, 0.502f, 1.f},
     SkinPattern::Bands,
     SkinFinish::Glass},
    // amber
    {{1.000f, 0.894f, 0.702f},
     {1.000f, 0.969f, 0.902f},
     {1.000f, 0.600f, 0.000f},
     {0.761f, 0.400f, 0.000f},
     {1.000f, 0.800f, 0.302f},
     {0.400f, 0.200f, 0.000f, 1.f},
     SkinPattern::Studs,
     SkinFinish::Glass},
    // aurora
    {{0.812f, 0.969f, 0.910f},
     {0.949f, 1.000f, 0.980f},
     {0.200f, 0.851f, 0.651f},
     {0.502f, 0.322f, 0.878f},
     {0.502f, 1.000f, 0.851f},
     {0.180f, 0.149f, 0.451f, 1.f},
     SkinPattern::Halo,
     SkinFinish::Glass},
}};

// These rows stop at labelOutline, so pattern and finish keep the struct's defaults, Plain and
// Matte, and the three skins differ by colour alone. Body and top are kept dark: no body channel
// here goes above 0.46 and no top channel above 0.6, while the player's bodies stay at 0.65 or
// more and their tops at 0.87 or more. A new row has to respect that gap for the two sides to read
// apart by lightness.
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

// Maps an index onto a row by going round the table in either direction. N is deduced from the
// array, so the same code serves both tables and follows a change of size. For the player's table
// that size is kPlayerSkins, which has to change together with the rows: a surplus row does not
// compile, but a missing one does and leaves a default-filled entry at the end.
template <size_t N>
const TeamPalette& Wrap(const std::array<TeamPalette, N>& table, int index) {
    // The size is made an int so that the remainder below is signed. With the unsigned N, an index
    // of -1 would first become a huge positive number, and for three rows it would land on row 0
    // instead of row 2.
    int n = int(N);
    // In C++ the remainder keeps the sign of the index, so one % is not enough. For -1 and 28
    // rows, -1 % 28 is -1, adding 28 gives 27, and the last % leaves 27. For 30, the first % gives
    // 2, adding 28 gives 30, and the last % brings it back to 2.
    return table[size_t(((index % n) + n) % n)];
}

}  // namespace

// Rows 0 to 23 run through the eight patterns in enum order once per finish: Matte, then Satin,
// then Metal. Skin 10 is therefore sand, with Studs (10 % 8 = 2) and Satin (10 / 8 = 1). The four
// Glass rows, 24 to 27, use Plain, Bands, Studs and Halo. Skin 28 wraps round to sky.
const TeamPalette& TeamPalette::Player(int skin) {
    return Wrap(kPlayer, skin);
}

const TeamPalette& TeamPalette::Computer(int skin) {
    // Index 1 is crimson, 2 navy and 3 plum; 4 becomes 3 and wraps back to crimson. Zero and
    // negatives are sent to crimson before the subtraction, since 0 would otherwise become -1 and
    // wrap to plum.
    return Wrap(kComputer, skin <= 0 ? 0 : skin - 1);
}

}  // namespace pf

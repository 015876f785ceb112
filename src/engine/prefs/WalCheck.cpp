/*
 * Walks an SQLite write-ahead log, read whole into memory, to tell a harmless torn end from damage
 * that cuts off later commits. The header comes first, because its magic, page size and salts
 * decide how the frames are read. Frame checksums form one chain seeded by the header, so the
 * first bad frame ends the valid run for good. Past that point the frames are only searched for
 * commits belonging to the current log. A missing or empty log is not reported as damage.
 */
#include "engine/prefs/WalCheck.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"

namespace pf {

namespace {

constexpr size_t kHeaderBytes = 32;
constexpr size_t kFrameHeaderBytes = 24;
constexpr uint32_t kMagic = 0x377f0682;  // low bit set: checksums over big-endian words
constexpr uint32_t kVersion = 3007000;

uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}

struct Sum {
    uint32_t s1 = 0, s2 = 0;
    bool operator==(const Sum&) const = default;
};

// The log's running checksum: pairs of 32-bit words, in the byte order the magic names.
Sum Checksum(Sum s, const uint8_t* data, size_t bytes, bool bigEndian) {
    for (size_t i = 0; i + 8 <= bytes; i += 8) {
        uint32_t a = bigEndian ? Be32(data + i) : Le32(data + i);
        uint32_t b = bigEndian ? Be32(data + i + 4) : Le32(data + i + 4);
        s.s1 += a + s.s2;
        s.s2 += b + s.s1;
    }
    return s;
}

// A power of two shares no bit with its predecessor: 4096 & 4095 is 0, while 3000 & 2999 is not.
bool ValidPageSize(uint32_t p) {
    return p >= 512 && p <= 65536 && (p & (p - 1)) == 0;
}

}  // namespace

WalCheck::Report WalCheck::Inspect(const std::filesystem::path& wal) {
    Report r;
    std::error_code ec;
    if (!std::filesystem::exists(wal, ec)) return r;
    const uintmax_t size = std::filesystem::file_size(wal, ec);
    std::ifstream in(wal, std::ios::binary);
    // On error file_size returns the largest possible value, so ec is tested before the size is
    // used.
    std::vector<uint8_t> bytes(ec ? 0 : size_t(size));
    if (ec || !in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
        r.damaged = true;
        r.problem = Str("cannot be read", ec ? ": " + ec.message() : std::string());
        return r;
    }
    if (bytes.empty()) return r;

    const uint8_t* h = bytes.data();
    if (bytes.size() < kHeaderBytes) {
        r.damaged = true;
        r.problem = Str("is ", bytes.size(), " bytes, shorter than a log header");
        return r;
    }
    const uint32_t magic = Be32(h), pageSize = Be32(h + 8);
    const bool bigEndian = magic & 1;
    if ((magic & ~1u) != kMagic || Be32(h + 4) != kVersion || !ValidPageSize(pageSize)) {
        r.damaged = true;
        r.problem = "has a damaged header";
        return r;
    }
    Sum sum = Checksum({}, h, 24, bigEndian);
    if (!(sum == Sum{Be32(h + 24), Be32(h + 28)})) {
        r.damaged = true;
        r.problem = "has a damaged header (checksum)";
        return r;
    }
    const uint32_t salt1 = Be32(h + 16), salt2 = Be32(h + 20);

    const size_t frameBytes = kFrameHeaderBytes + pageSize;
    // Division drops a partial last frame: with 4096-byte pages a frame takes 4120 bytes, so a
    // 10000-byte log counts 2.
    r.frames = int64_t((bytes.size() - kHeaderBytes) / frameBytes);
    bool broken = false;
    for (int64_t i = 0; i < r.frames; ++i) {
        const uint8_t* f = h + kHeaderBytes + size_t(i) * frameBytes;
        // Frames left over from before a log restart carry other salts and must not count as lost.
        const bool current = Be32(f + 8) == salt1 && Be32(f + 12) == salt2;
        // This field is nonzero only in the frame that ends a transaction.
        const bool commit = Be32(f + 4) != 0;
        if (!broken) {
            // The salts and the stored sums are left out of the checksum; only the first 8 header
            // bytes and the page enter it.
            Sum next = Checksum(sum, f, 8, bigEndian);
            next = Checksum(next, f + kFrameHeaderBytes, pageSize, bigEndian);
            if (current && Be32(f) != 0 && next == Sum{Be32(f + 16), Be32(f + 20)}) {
                sum = next;
                r.validFrames = i + 1;
                continue;
            }
            broken = true;  // SQLite stops here; this frame itself may just be a torn last write
            continue;
        }
        // Later checksums cannot be verified once the chain is broken, so salts and the commit
        // mark decide. If frame 2 of 5 is bad and 3 and 5 are commits, validFrames is 1 and
        // lostCommits 2.
        if (current && commit) ++r.lostCommits;
    }
    if (r.lostCommits > 0) {
        r.damaged = true;
        r.problem = Str("is damaged at frame ", r.validFrames + 1, " of ", r.frames, ": ", r.lostCommits,
                        r.lostCommits == 1 ? " later commit" : " later commits", " cannot be replayed");
    }
    return r;
}

}  // namespace pf

// A second process for the preference tests.
//   prefs_probe hold DIR          opens the store, sets "runs" one higher, prints "held" and
//                                 keeps the store open until its stdin closes; prints
//                                 "refused: <why>" and exits 4 when another process holds DIR
//   prefs_probe read DIR KEY...   opens the store without write permission (as an
//                                 unprivileged user when run as root), prints
//                                 "open <0|1> writable <0|1>" and "KEY=<int>" for each key (-1
//                                 when unset), then tries to set "probe"

#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/prefs/PlayerPrefs.h"

using pf::PlayerPrefs;

namespace {

// Root writes anywhere; the read test needs a process that cannot.
bool DropRoot() {
    if (geteuid() != 0) return true;
    const gid_t nobody = 65534;
    return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
}

int Hold(const char* dir) {
    if (!PlayerPrefs::Open(dir)) {
        std::string why = PlayerPrefs::HeldElsewhere();
        std::printf("%s\n", why.empty() ? "failed" : ("refused: " + why).c_str());
        return why.empty() ? 1 : 4;
    }
    PlayerPrefs::SetInt("runs", PlayerPrefs::GetInt("runs", 0) + 1);
    std::printf("held\n");
    std::fflush(stdout);
    for (char c; read(STDIN_FILENO, &c, 1) > 0;) {
    }
    PlayerPrefs::Close();
    return 0;
}

int Read(const char* dir, int keys, char** key) {
    if (!DropRoot()) {
        std::perror("prefs_probe: cannot drop root");
        return 3;
    }
    bool open = PlayerPrefs::Open(dir);
    std::printf("open %d writable %d\n", int(open), int(PlayerPrefs::IsWritable()));
    for (int i = 0; i < keys; ++i) std::printf("%s=%d\n", key[i], PlayerPrefs::GetInt(key[i], -1));
    PlayerPrefs::SetInt("probe", 1);
    PlayerPrefs::Close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc >= 3 ? argv[1] : "";
    if (mode == "hold" && argc == 3) return Hold(argv[2]);
    if (mode == "read") return Read(argv[2], argc - 3, argv + 3);
    std::fprintf(stderr, "usage: %s hold DIR | read DIR KEY...\n", argv[0]);
    return 2;
}

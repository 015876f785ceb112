// Writes the crash stream into DIR/prefs.db forever, continuing after the last key present,
// and prints each index once its sets have returned. The crash test kills it at random.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "CrashStream.h"
#include "engine/prefs/PlayerPrefs.h"

using pf::PlayerPrefs;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    if (!PlayerPrefs::Open(argv[1])) return 1;
    long i = 0;
    while (PlayerPrefs::HasKey(prefs_crash::Key(i))) ++i;
    for (;; ++i) {
        std::string key = prefs_crash::Key(i);
        switch (i % 3) {
            case 0:
                PlayerPrefs::SetInt(key, prefs_crash::IntValue(i));
                break;
            case 1:
                PlayerPrefs::SetFloat(key, prefs_crash::FloatValue(i));
                break;
            default:
                PlayerPrefs::SetString(key, prefs_crash::StringValue(i));
                break;
        }
        PlayerPrefs::SetInt(prefs_crash::kLastKey, int(i));
        // One write() per line: a line in the pipe is all or nothing, even when killed.
        std::string line = std::to_string(i);
        line.push_back('\n');
        if (write(STDOUT_FILENO, line.data(), line.size()) != ssize_t(line.size())) return 3;
    }
}

// Linked into the drawn view tests. The GL driver and SDL's desktop-bus hookup keep
// allocations for the life of the process and are unloaded before the leak check can
// name them, so the check is off for these binaries. The looks are leak-checked
// without a window in test_view_looks; address and undefined-behaviour checks stay on.

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __lsan_is_turned_off() {
    return 1;
}
#endif

// Linked into the gateway and its tests in the sanitizer builds only: what libtirpc does that
// is the library's, not ours.
//  - Its portmapper client keeps a 16-byte address it converts from the portmapper's answer
//    (__rpc_uaddr2taddr_af) and never frees it: LeakSanitizer would fail every run at exit.
//  - Its XDR routines read the padding after opaque data into one static scratch buffer that
//    nothing ever reads back; ThreadSanitizer sees connections decode at once and calls that
//    a race.
extern "C" const char* __lsan_default_suppressions() { return "leak:__rpc_uaddr2taddr_af\n"; }
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libtirpc.so.3\n"; }

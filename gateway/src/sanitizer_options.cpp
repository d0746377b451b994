// Built into the gateway only in the sanitizer build. libtirpc's portmapper client keeps a
// 16-byte address it converts from the portmapper's answer (__rpc_uaddr2taddr_af) and never
// frees it; that is the library's, not ours, and would fail every run at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:__rpc_uaddr2taddr_af\n"; }

// Linked into every program of a sanitizer build (MATCH3_SANITIZE) as the
// runtime's built-in defaults; ASAN_OPTIONS still overrides them.
//
// intercept_tls_get_addr=0: to find the bounds of a thread's dynamic
// thread-local block (the kind a library loaded with dlopen gets), this
// runtime's leak checker looks at where the block starts, and when that is
// 16 bytes past a page boundary it reads a {start, size} header that older
// C libraries put in front of the block. Ours writes no such header: the
// checker reads the end of the allocator's previous chunk, gets a range like
// 0xde2..0x1800001ee4, and its tracer dies of SIGSEGV scanning it at exit
// ("Tracer caught signal 11"). Mesa's llvmpipe touches LLVM's thread-locals
// on the thread that draws, and whether that block lands on such an address
// depends on everything allocated before it, down to the length of the
// program's path and arguments, so it failed from some checkouts every
// time and never from others. Without the interception the blocks are still
// scanned: they are ordinary heap blocks, reached from the thread's vector
// of thread-local blocks.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

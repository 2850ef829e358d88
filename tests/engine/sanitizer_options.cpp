// Sanitizer builds: GLib allocates a block while the dynamic loader starts it and keeps it for
// the life of the process. Full stacks let that one be told apart; later leaks still count.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:_dl_init\n"; }

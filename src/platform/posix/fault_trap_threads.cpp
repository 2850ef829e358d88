// Every thread of the process gets an alternate signal stack of its own, so that a thread
// that runs out of stack still reaches the fault trap instead of dying of SIGSEGV. Threads
// are made by the toolkit, the media framework and the codecs as well as by us: the
// executable's pthread_create comes first for every library, also for those loaded later,
// and starts each thread through a routine that installs the stack.
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/posix/fault_trap_internal.h"

namespace platform::fault_trap_detail {

namespace {

// The trap on a thread other than the user-interface thread only copies the stack aside and
// parks the thread; it needs little room.
constexpr std::size_t ThreadAlternateStackSize = 64 * 1024;
// How far below the lowest stack address a fault still counts as an overflow: a frame larger
// than the guard page can jump over it.
constexpr std::uintptr_t GuardSlack = 256 * 1024;

struct StackBounds {
    std::uintptr_t lowest = 0;  // 0: unknown
    std::uintptr_t guard = 0;
};
// Read inside the signal handler: initial-exec needs no allocation on first use.
thread_local StackBounds stackBounds __attribute__((tls_model("initial-exec")));

pthread_key_t alternateStackKey;
pthread_once_t alternateStackKeyOnce = PTHREAD_ONCE_INIT;

std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

// At the thread's exit: the stack is switched off before it is unmapped.
void ReleaseAlternateStack(void* mapping) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(mapping, PageSize() + ThreadAlternateStackSize);
}

void RememberStackBounds() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    void* lowest = nullptr;
    std::size_t size = 0;
    std::size_t guard = 0;
    if (pthread_attr_getstack(&attr, &lowest, &size) == 0) {
        pthread_attr_getguardsize(&attr, &guard);
        stackBounds.guard = guard;
        stackBounds.lowest = reinterpret_cast<std::uintptr_t>(lowest);
    }
    pthread_attr_destroy(&attr);
}

void InstallThreadAlternateStack() {
    stack_t current{};
    // A stack someone else installed (a sanitizer's) stays: it serves as well.
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;
    const std::size_t page = PageSize();
    // One inaccessible page below: running off its end faults instead of overwriting.
    void* mapping = mmap(nullptr, page + ThreadAlternateStackSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED) return;
    mprotect(mapping, page, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(mapping) + page;
    stack.ss_size = ThreadAlternateStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(mapping, page + ThreadAlternateStackSize);
        return;
    }
    pthread_once(&alternateStackKeyOnce,
                 [] { pthread_key_create(&alternateStackKey, ReleaseAlternateStack); });
    pthread_setspecific(alternateStackKey, mapping);
}

struct ThreadStart {
    void* (*routine)(void*);
    void* argument;
};

void* StartWithAlternateStack(void* start) {
    const ThreadStart copy = *static_cast<ThreadStart*>(start);
    std::free(start);
    RememberStackBounds();
    InstallThreadAlternateStack();
    return copy.routine(copy.argument);
}

}  // namespace

bool HitsThreadStackGuard(std::uintptr_t address) {
    const StackBounds bounds = stackBounds;
    if (bounds.lowest == 0) return false;
    const std::uintptr_t reach = bounds.guard + GuardSlack;
    const std::uintptr_t low = bounds.lowest > reach ? bounds.lowest - reach : 0;
    return address >= low && address < bounds.lowest;
}

}  // namespace platform::fault_trap_detail

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*routine)(void*), void* argument) noexcept {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (create == nullptr) return EAGAIN;
    using platform::fault_trap_detail::ThreadStart;
    auto* start = static_cast<ThreadStart*>(std::malloc(sizeof(ThreadStart)));
    if (start == nullptr) return create(thread, attributes, routine, argument);
    *start = {routine, argument};
    const int result =
        create(thread, attributes, platform::fault_trap_detail::StartWithAlternateStack, start);
    if (result != 0) std::free(start);
    return result;
}

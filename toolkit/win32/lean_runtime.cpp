// Smaller stand-ins, linked into the program itself, for pieces of the static C++ runtime that would
// otherwise bring much of the runtime's code into the executable, whose pages Wine maps in at start:
// - the default terminate handler, which names the uncaught exception's type through the runtime's
//   demangler (about 60 kB with its unwind tables); this one says it in one plain line;
// - the functions the standard containers call to throw on a misuse (a length or an index out of range,
//   a string made from a null pointer): the runtime's own build std::length_error, std::out_of_range and
//   std::logic_error, and with them its reference-counted std::string and both string instantiations
//   (about 80 kB). These throw a small exception of their own instead; nothing in the program catches
//   any of those types by name (window procedures and the event loop catch everything, as before), so
//   what happens on such a fault is the same.
// - the POSIX threads library (winpthreads, about 32 kB), which the runtime built for POSIX threads calls
//   for its few locks and its thread-local exception state: once-only initialisation, mutexes, one
//   condition and thread-local keys. These are made of what every Windows since NT 4 has (interlocked
//   exchanges, critical sections, TLS slots), safe on any thread as the library's are, and so the
//   program imports nothing Windows XP lacks (winpthreads and Windows' one-time initialisation and
//   condition variables would need Vista). The program runs on one thread; a key's destructor (the
//   runtime's, freeing a thread's exception state when the thread ends) is not called, as only the last
//   thread ends here.
// The names are the runtime's; an executable's own definitions are found before its static libraries,
// and the runtime's objects that define them are then never pulled in.
#include <windows.h>

#include <pthread.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <new>

namespace {

class ContainerMisuse final : public std::exception {
public:
    const char* what() const noexcept override {
        return "Zoddle 32: a standard container misused (a length or an index out of range)";
    }
};

}  // namespace

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    static const char line[] = "Zoddle 32: terminated by an exception nothing caught\n";
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (error != nullptr && error != INVALID_HANDLE_VALUE)
        WriteFile(error, line, sizeof line - 1, &written, nullptr);
    std::abort();
}

}  // namespace __gnu_cxx

namespace std {

[[noreturn]] void __throw_bad_alloc() { throw std::bad_alloc(); }
[[noreturn]] void __throw_bad_array_new_length() { throw std::bad_array_new_length(); }
[[noreturn]] void __throw_length_error(const char*) { throw ContainerMisuse(); }
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { throw ContainerMisuse(); }
[[noreturn]] void __throw_logic_error(const char*) { throw ContainerMisuse(); }

}  // namespace std

namespace {

// A mutex slot set up statically holds one of winpthreads' initialisers (-1 a plain mutex, -2 an
// error-checking and -3 a recursive one); its lock is made when it is first taken.
bool made(intptr_t slot) {
    return slot != 0 && (slot > 0 || slot < PTHREAD_RECURSIVE_MUTEX_INITIALIZER);
}

// Every mutex is a critical section, which may be taken again by the thread that holds it: that serves
// plain mutexes and the runtime's recursive one (held across nested initialisations of local statics).
// The new object goes into the slot with one atomic exchange, so two threads that make one at the same
// moment agree on the one kept.
CRITICAL_SECTION* lockIn(pthread_mutex_t* mutex) {
    auto* const place = reinterpret_cast<void* volatile*>(mutex);
    void* seen = *place;
    if (made(reinterpret_cast<intptr_t>(seen))) return static_cast<CRITICAL_SECTION*>(seen);
    auto* lock = static_cast<CRITICAL_SECTION*>(HeapAlloc(GetProcessHeap(), 0, sizeof(CRITICAL_SECTION)));
    if (lock == nullptr) return nullptr;
    InitializeCriticalSection(lock);
    void* before = InterlockedCompareExchangePointer(place, lock, seen);
    if (before == seen) return lock;
    DeleteCriticalSection(lock);
    HeapFree(GetProcessHeap(), 0, lock);
    return static_cast<CRITICAL_SECTION*>(before);
}

}  // namespace

extern "C" {

static_assert(sizeof(pthread_once_t) == sizeof(LONG) && PTHREAD_ONCE_INIT == 0,
              "a once flag is one interlocked word, zero before it has run");

// The flag is 0 before, 1 while the first caller runs the function, 2 once it has run; a caller that
// comes while another runs it waits for the end, giving up its time slice.
int pthread_once(pthread_once_t* once, void (*function)()) {
    auto* const state = reinterpret_cast<volatile LONG*>(once);
    if (InterlockedCompareExchange(state, 2, 2) == 2) return 0;
    if (InterlockedCompareExchange(state, 1, 0) == 0) {
        function();
        InterlockedExchange(state, 2);
        return 0;
    }
    while (InterlockedCompareExchange(state, 2, 2) != 2) Sleep(1);
    return 0;
}

int pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t*) {
    *mutex = PTHREAD_MUTEX_INITIALIZER;  // the lock is made when first taken
    return 0;
}

int pthread_mutex_destroy(pthread_mutex_t* mutex) {
    if (made(*mutex)) {
        auto* lock = reinterpret_cast<CRITICAL_SECTION*>(*mutex);
        DeleteCriticalSection(lock);
        HeapFree(GetProcessHeap(), 0, lock);
    }
    *mutex = PTHREAD_MUTEX_INITIALIZER;
    return 0;
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
    CRITICAL_SECTION* lock = lockIn(mutex);
    if (lock == nullptr) return ENOMEM;
    EnterCriticalSection(lock);
    return 0;
}

int pthread_mutex_unlock(pthread_mutex_t* mutex) {
    if (!made(*mutex)) return EPERM;  // never taken
    LeaveCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(*mutex));
    return 0;
}

// The runtime waits on its one condition only while another thread initialises a local static, and
// checks again after every wait. A wait here gives the mutex up for a moment and takes it back, which
// POSIX allows any wait to do (a wakeup without a broadcast); a broadcast then has nobody to wake.
int pthread_cond_wait(pthread_cond_t*, pthread_mutex_t* mutex) {
    if (!made(*mutex)) return EPERM;  // the caller holds the mutex, so it was made
    auto* lock = reinterpret_cast<CRITICAL_SECTION*>(*mutex);
    LeaveCriticalSection(lock);
    Sleep(1);
    EnterCriticalSection(lock);
    return 0;
}

int pthread_cond_broadcast(pthread_cond_t*) {
    return 0;
}

int pthread_key_create(pthread_key_t* key, void (*)(void*)) {
    const DWORD slot = TlsAlloc();
    if (slot == TLS_OUT_OF_INDEXES) return EAGAIN;
    *key = slot;
    return 0;
}

void* pthread_getspecific(pthread_key_t key) {
    // Asked for in the middle of a throw; the thread's last error stays what it was.
    const DWORD error = GetLastError();
    void* value = TlsGetValue(key);
    SetLastError(error);
    return value;
}

int pthread_setspecific(pthread_key_t key, const void* value) {
    return TlsSetValue(key, const_cast<void*>(value)) ? 0 : ENOMEM;
}

}  // extern "C"

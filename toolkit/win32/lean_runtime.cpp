// Smaller stand-ins, linked into the program itself, for two pieces of the static C++ runtime that
// would otherwise bring most of the runtime's code into the executable, whose pages Wine maps in at
// start:
// - the default terminate handler, which names the uncaught exception's type through the runtime's
//   demangler (about 60 kB with its unwind tables); this one says it in one plain line;
// - the functions the standard containers call to throw on a misuse (a length or an index out of range,
//   a string made from a null pointer): the runtime's own build std::length_error, std::out_of_range and
//   std::logic_error, and with them its reference-counted std::string and both string instantiations
//   (about 80 kB). These throw a small exception of their own instead; nothing in the program catches
//   any of those types by name (window procedures and the event loop catch everything, as before), so
//   what happens on such a fault is the same.
// The names are the runtime's; an executable's own definitions are found before its static libraries,
// and the runtime's objects that define them are then never pulled in.
#include <windows.h>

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

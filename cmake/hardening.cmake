# The Linux build's hardening, as Debian builds its packages (dpkg-buildflags with hardening=+all):
# checked buffer functions, stack protector and stack clash protection, control-flow protection where
# the processor has it, read-only relocations bound at start-up, and a position-independent executable.
# Not for the sanitizer build: its runtime does the checking, and the checked functions hide faults from it.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

if(ZODDLE_SANITIZED)
    return()
endif()

# The checked functions need the optimiser; a Debug build goes without them.
add_compile_options(-Wformat -Werror=format-security
    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
    -fstack-protector-strong)
foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "ZODDLE_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
        add_compile_options(${flag})
    endif()
endforeach()
add_link_options(-Wl,-z,relro -Wl,-z,now)

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

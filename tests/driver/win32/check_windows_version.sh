#!/usr/bin/env bash
# The oldest Windows the executable's header names is one it loads on: every function it imports from the
# system's DLLs exists there. The loader refuses a program that imports a function its DLL lacks, and Wine
# has every function in every version it poses as, so no run under Wine shows it. The header's operating
# system and subsystem versions (the linker writes 4.0 unless told otherwise) must therefore be at least
# the version that brought the newest function imported, from the table below: functions of the system's
# DLLs that Windows XP (5.1) does not export, each with the version that brought it (the thread, lock and
# time functions a C++ runtime reaches for, the locale and file functions of Vista, the DPI functions,
# the secure C functions of msvcrt). A function not in the table is taken to be in every version the
# header can name; DLLs that XP does not have at all (the universal C runtime and the API sets) count as
# Vista's (6.0), the oldest they install on.
# Usage: check_windows_version.sh PROGRAM.exe [--table]   (--table: the imports with a version, and stop)
set -euo pipefail
exe=$1
objdump=$(command -v i686-w64-mingw32-objdump || true)
[ -n "$objdump" ] || { echo "i686-w64-mingw32-objdump is missing (binutils-mingw-w64-i686)" >&2; exit 1; }

# function|the Windows version that brought it (5.2: Server 2003 and XP x64; 6.0: Vista; 6.1: 7; 6.2: 8;
# 6.3: 8.1; 10.0: 10)
newer_functions() {
    cat <<'TABLE'
InitOnceExecuteOnce|6.0
InitOnceBeginInitialize|6.0
InitOnceComplete|6.0
InitOnceInitialize|6.0
InitializeConditionVariable|6.0
SleepConditionVariableCS|6.0
SleepConditionVariableSRW|6.0
WakeConditionVariable|6.0
WakeAllConditionVariable|6.0
InitializeSRWLock|6.0
AcquireSRWLockExclusive|6.0
AcquireSRWLockShared|6.0
ReleaseSRWLockExclusive|6.0
ReleaseSRWLockShared|6.0
TryAcquireSRWLockExclusive|6.1
TryAcquireSRWLockShared|6.1
InitializeCriticalSectionEx|6.0
CreateEventExA|6.0
CreateEventExW|6.0
CreateMutexExA|6.0
CreateMutexExW|6.0
CreateSemaphoreExA|6.0
CreateSemaphoreExW|6.0
CreateWaitableTimerExW|6.0
GetTickCount64|6.0
FlsAlloc|5.2
FlsFree|5.2
FlsGetValue|5.2
FlsSetValue|5.2
GetCurrentProcessorNumber|5.2
GetLocaleInfoEx|6.0
GetUserDefaultLocaleName|6.0
LCIDToLocaleName|6.0
LocaleNameToLCID|6.0
CompareStringEx|6.0
LCMapStringEx|6.0
GetFileInformationByHandleEx|6.0
SetFileInformationByHandle|6.0
GetFinalPathNameByHandleA|6.0
GetFinalPathNameByHandleW|6.0
CreateSymbolicLinkW|6.0
CancelIoEx|6.0
GetQueuedCompletionStatusEx|6.0
QueryFullProcessImageNameW|6.0
GetProductInfo|6.0
GetErrorMode|6.0
RaiseFailFastException|6.1
SetThreadErrorMode|6.1
GetSystemTimePreciseAsFileTime|6.2
GetCurrentThreadStackLimits|6.2
CreateFile2|6.2
WaitOnAddress|6.2
WakeByAddressSingle|6.2
WakeByAddressAll|6.2
SetThreadDescription|10.0
GetThreadDescription|10.0
SetProcessDPIAware|6.0
IsProcessDPIAware|6.0
ChangeWindowMessageFilter|6.0
ChangeWindowMessageFilterEx|6.1
AddClipboardFormatListener|6.0
RemoveClipboardFormatListener|6.0
LogicalToPhysicalPoint|6.0
PhysicalToLogicalPoint|6.0
ShutdownBlockReasonCreate|6.0
ShutdownBlockReasonDestroy|6.0
RegisterPowerSettingNotification|6.0
CalculatePopupWindowPosition|6.1
RegisterTouchWindow|6.1
GetWindowDisplayAffinity|6.1
SetWindowDisplayAffinity|6.1
GetPointerType|6.2
SetProcessDpiAwarenessContext|10.0
SetThreadDpiAwarenessContext|10.0
GetThreadDpiAwarenessContext|10.0
GetDpiForWindow|10.0
GetDpiForSystem|10.0
AdjustWindowRectExForDpi|10.0
GetSystemMetricsForDpi|10.0
SystemParametersInfoForDpi|10.0
EnableNonClientDpiScaling|10.0
GetDpiForMonitor|6.3
SetProcessDpiAwareness|6.3
memcpy_s|6.0
memmove_s|6.0
strcpy_s|6.0
strcat_s|6.0
strncpy_s|6.0
wcscpy_s|6.0
wcscat_s|6.0
sprintf_s|6.0
vsprintf_s|6.0
_vsnprintf_s|6.0
_vsnwprintf_s|6.0
fopen_s|6.0
_wfopen_s|6.0
qsort_s|6.0
_set_invalid_parameter_handler|6.0
_get_invalid_parameter_handler|6.0
_localtime64_s|6.0
_gmtime64_s|6.0
TABLE
}

# The imports: one "DLL function" a line (functions imported by number have none, and are not checked).
dump=$("$objdump" -p "$exe")
imports=$(awk -F'\t' '
    /^\tDLL Name: / { dll = substr($2, 11); next }
    dll != "" && NF >= 3 && $2 ~ /^[0-9a-f]+$/ { n = split($3, word, " "); if (n >= 2) print dll, word[2] }' <<<"$dump")
[ -n "$imports" ] || { echo "FAIL: no imports read from $exe" >&2; exit 1; }
header() { awk -v field="$1" '$1 == field { print $2; exit }' <<<"$dump"; }
os_version=$(header MajorOSystemVersion).$(header MinorOSystemVersion)
subsystem_version=$(header MajorSubsystemVersion).$(header MinorSubsystemVersion)

# version_of DLL FUNCTION: the Windows version that has it.
declare -A brought
while IFS='|' read -r function version; do brought[$function]=$version; done < <(newer_functions)
version_of() {
    if [[ ${1,,} =~ ^(ucrtbase|api-ms-win-.*)\.dll$ ]]; then echo 6.0; else echo "${brought[$2]:-4.0}"; fi
}
# at_least A B: version A is B or later.
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, "."); split(b, y, "."); exit !(x[1] > y[1] || (x[1] == y[1] && x[2] + 0 >= y[2] + 0)) }'; }

if [ "${2:-}" = --table ]; then
    while read -r dll function; do echo "$(version_of "$dll" "$function") $dll $function"; done <<<"$imports" | sort -rV
    echo "header: operating system $os_version, subsystem $subsystem_version"
    exit 0
fi

failures=0
needed=4.0 newest=
while read -r dll function; do
    version=$(version_of "$dll" "$function")
    if ! at_least "$os_version" "$version" || ! at_least "$subsystem_version" "$version"; then
        echo "FAIL: imports $function from $dll, which Windows has only since $version; the header names" \
            "operating system $os_version and subsystem $subsystem_version" >&2
        failures=$((failures + 1))
    fi
    at_least "$needed" "$version" || { needed=$version newest="$function from $dll"; }
done <<<"$imports"
[ -n "$newest" ] || newest="none in the table"
[ "$failures" -eq 0 ] &&
    echo "$(wc -l <<<"$imports") imports, the newest: $newest (Windows $needed); the header names" \
        "operating system $os_version and subsystem $subsystem_version"
exit $((failures > 0))

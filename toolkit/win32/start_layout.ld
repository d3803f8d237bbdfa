/* Added to the linker's own layout for the program's executable: the code and read-only data that the
   program runs or reads only after a click, a key or a thrown exception go into two sections of their own,
   after the exception tables. Wine maps the executable's sections from the file, and at each page fault
   the kernel maps in up to 64 kB of the same mapping from the page cache: with all the code in one section,
   starting up made every page of it resident. In sections of their own, placed between sections of other
   protections (so that they are mappings of their own), the pages nobody touches at start stay out of
   the resident set until they are first used. Nothing else changes: the same objects, the same code.

   In .cold: the portrait's decoder and the code of the windows opened by a click, the key rules, the
   runtime's unwinder, personality routine, throw and catch, type matching, the thread-local state of
   exceptions, 64-bit division (used by the decoder), the C runtime's handler of an unhandled exception
   and its maths-error report. In .coldr: the same windows' and decoder's tables and texts, the unwinder's,
   and the C runtime's error messages. The C++ runtime's objects keep each function in a section of its
   own (.text$name), so their lines name those too. A line that no longer matches moves nothing and breaks
   no build: tests/driver/win32/check_start_layout.py reads the sections' sizes with objdump and fails
   then. */
SECTIONS
{
  .cold BLOCK(__section_alignment__) :
  {
    *libzoddle_metafile.a:*(.text)
    *libzoddle_program.a:about_window.cpp.obj(.text)
    *libzoddle_program.a:help_window.cpp.obj(.text)
    *libzoddle_program.a:options_window.cpp.obj(.text)
    *libzoddle_program.a:prize_window.cpp.obj(.text)
    *libzoddle_program.a:readme_window.cpp.obj(.text)
    *libzoddle_program.a:keyboard_rules.cpp.obj(.text)
    *libgcc_eh.a:unwind-dw2.o(.text .text.unlikely)
    *libgcc_eh.a:emutls.o(.text)
    *libgcc.a:_udivmoddi4.o(.text)
    *libgcc.a:_udivdi3.o(.text)
    *libstdc++.a:eh_personality.o(.text .text$* .text.unlikely*)
    *libstdc++.a:eh_throw.o(.text .text$* .text.unlikely*)
    *libstdc++.a:eh_catch.o(.text .text$* .text.unlikely*)
    *libstdc++.a:eh_exception.o(.text .text$* .text.unlikely*)
    *libstdc++.a:eh_terminate.o(.text .text$* .text.unlikely*)
    *libstdc++.a:eh_globals.o(.text .text$*)
    *libstdc++.a:class_type_info.o(.text .text$* .text.unlikely*)
    *libstdc++.a:si_class_type_info.o(.text .text$* .text.unlikely*)
    *libstdc++.a:tinfo.o(.text .text$* .text.unlikely*)
    *libmingw32.a:*-crt_handler.o(.text)
    *libmingw32.a:*-merr.o(.text)
  }
  .coldr BLOCK(__section_alignment__) :
  {
    *libzoddle_metafile.a:*(.rdata)
    *libzoddle_program.a:about_window.cpp.obj(.rdata)
    *libzoddle_program.a:help_window.cpp.obj(.rdata)
    *libzoddle_program.a:options_window.cpp.obj(.rdata)
    *libzoddle_program.a:prize_window.cpp.obj(.rdata)
    *libzoddle_program.a:readme_window.cpp.obj(.rdata)
    *libgcc_eh.a:unwind-dw2.o(.rdata)
    *libstdc++.a:eh_exception.o(.rdata)
    *libmingw32.a:*-merr.o(.rdata)
    *libmingw32.a:*-pseudo-reloc.o(.rdata)
  }
}
INSERT AFTER .eh_frame;

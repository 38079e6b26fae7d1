#pragma once

// The process's own defences, one implementation per system (process_posix.cpp, process_win32.cpp).

// Makes sure that standard input, output and error are open, on the null device where they were closed (as
// some launchers and wrappers leave them): otherwise the first file or connection the program opens takes
// their number, and a line meant for standard error would go into it, the window system's connection
// included. Called first thing in main(), before anything opens a file.
void openStandardStreams() noexcept;

// Closes the ways in which another program, or a crash, could read the password out of this process: no core
// dump, no debugger attach or memory reading by the same user, freed heap blocks overwritten (glibc), and
// no DLL planted in the working directory (Windows). Called once, first thing in main(). A step that fails
// is reported on standard error and the program goes on without it.
void hardenProcess() noexcept;

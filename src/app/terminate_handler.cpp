// An exception that escapes still ends the program. The standard library's
// own handler would first write the exception's demangled type name to
// standard error, which a windows program does not have; defining the
// handler here keeps that demangler, about 44 KiB of code, out of the image.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx

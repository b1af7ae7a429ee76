// Linked straight into each shipped binary (not through a library, so that
// the linker takes it before libstdc++'s own): libstdc++'s default terminate
// handler prints the exception's demangled type, which drags the whole
// demangler (some 45 KB) into a library that lives inside Explorer. Ours only
// ends the process, which is what terminate does anyway.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler();
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

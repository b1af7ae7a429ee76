#include "settings_import/settings_import_win.h"

namespace kvarnel {

// Reading the file comes with the line parser; until then every start is the
// start without a settings file: nothing is touched.
bool importSettingsFile(ControllerOptions&, std::u16string&, std::u16string&) { return true; }

}  // namespace kvarnel
